#include "engine/audio/internal/sample_stream.h"

#include <algorithm>
#include <cstring>

namespace engine {

SampleStream::SampleStream(const std::vector<int16_t>& samples, size_t start, bool loop)
    : samples_(&samples), loop_(loop) {
    Seek(start);
}

void SampleStream::Seek(size_t sample) {
    const size_t n = samples_->size();
    next_ = n == 0 ? 0 : loop_ ? sample % n : std::min(sample, n);
}

size_t SampleStream::Read(int16_t* out, size_t max, size_t& first) {
    const size_t n = samples_->size();
    first = next_;
    size_t done = 0;
    while (done < max && n > 0) {
        if (next_ >= n) {
            if (!loop_) break;
            next_ = 0;
        }
        const size_t take = std::min(max - done, n - next_);
        std::memcpy(out + done, samples_->data() + next_, take * sizeof(int16_t));
        done += take;
        next_ += take;
    }
    // A loop that ends exactly on a chunk's end starts the next chunk at the clip's beginning.
    if (loop_ && next_ >= n) next_ = 0;
    return done;
}

}  // namespace engine
