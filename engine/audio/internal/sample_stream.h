#pragma once
// A long clip's samples read out in chunks for a voice that streams them through a queue of
// small buffers, rather than handing the whole clip to the device as one more copy. Laid end
// to end the chunks are the clip from the starting sample, wrapping to its first sample when
// it loops: no gap, no repeat.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class SampleStream {
public:
    // Copies the clip's samples [first, first + count) into `out`; false when they could not be
    // read (the chunk is then silent, and the stream goes on).
    using Source = std::function<bool(size_t first, size_t count, int16_t* out)>;

    // A clip of `size` samples read through `source`. A looping stream takes `start` modulo
    // the clip's length; one that does not loop and starts past the end is over.
    SampleStream(size_t size, Source source, size_t start, bool loop);
    // Reads from `samples`, which must outlive the stream.
    SampleStream(const std::vector<int16_t>& samples, size_t start, bool loop);

    // Copies up to `max` samples into `out` and gives how many; `first` is the clip's sample
    // the chunk begins with. 0 once a clip that does not loop has been read to its end.
    size_t Read(int16_t* out, size_t max, size_t& first);
    // Restarts the stream at `sample`, as the constructor takes `start`.
    void Seek(size_t sample);
    void SetLoop(bool loop) { loop_ = loop; }

    bool ended() const { return !loop_ && next_ >= size_; }
    size_t size() const { return size_; }

private:
    size_t size_ = 0;
    Source source_;
    size_t next_ = 0;
    bool loop_ = false;
};

}  // namespace engine
