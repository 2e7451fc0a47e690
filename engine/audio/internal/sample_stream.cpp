/*
 * Walks one cursor, next_, through a clip's samples and hands them out in chunks through a
 * callback; both constructors place the cursor with Seek, and Read moves it on.
 */
#include "engine/audio/internal/sample_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine {

SampleStream::SampleStream(size_t size, Source source, size_t start, bool loop)
    : size_(size), source_(std::move(source)), loop_(loop) {
    Seek(start);
}

SampleStream::SampleStream(const std::vector<int16_t>& samples, size_t start, bool loop)
    : SampleStream(
          samples.size(),
          [&samples](size_t first, size_t count, int16_t* out) {
              std::memcpy(out, samples.data() + first, count * sizeof(int16_t));
              return true;
          },
          start, loop) {}

void SampleStream::Seek(size_t sample) {
    const size_t n = size_;
    // Empty clips are tested first, since a modulo by 0 is undefined.
    next_ = n == 0 ? 0 : loop_ ? sample % n : std::min(sample, n);
}

size_t SampleStream::Read(int16_t* out, size_t max, size_t& first) {
    const size_t n = size_;
    first = next_;
    size_t done = 0;
    // With 10 samples, a looping cursor on 7 and a max of 8, the passes copy 3, wrap, then copy 5;
    // first stays 7.
    while (done < max && n > 0) {
        if (next_ >= n) {
            if (!loop_) break;
            next_ = 0;
        }
        const size_t take = std::min(max - done, n - next_);
        source_(next_, take, out + done);
        done += take;
        next_ += take;
    }
    // A loop that ends exactly on a chunk's end starts the next chunk at the clip's beginning.
    if (loop_ && next_ >= n) next_ = 0;
    return done;
}

}  // namespace engine
