#pragma once
// A long clip's samples read out in chunks for a voice that streams them through a queue of
// small buffers, rather than handing the whole clip to the device as one more copy. Laid end
// to end the chunks are the clip from the starting sample, wrapping to its first sample when
// it loops: no gap, no repeat.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class SampleStream {
public:
    // `samples` must outlive the stream (the voice holds its clip). A looping stream takes
    // `start` modulo the clip's length; one that does not loop and starts past the end is over.
    SampleStream(const std::vector<int16_t>& samples, size_t start, bool loop);

    // Copies up to `max` samples into `out` and gives how many; `first` is the clip's sample
    // the chunk begins with. 0 once a clip that does not loop has been read to its end.
    size_t Read(int16_t* out, size_t max, size_t& first);
    // Restarts the stream at `sample`, as the constructor takes `start`.
    void Seek(size_t sample);
    void SetLoop(bool loop) { loop_ = loop; }

    bool ended() const { return !loop_ && next_ >= samples_->size(); }
    size_t size() const { return samples_->size(); }

private:
    const std::vector<int16_t>* samples_;
    size_t next_ = 0;
    bool loop_ = false;
};

}  // namespace engine
