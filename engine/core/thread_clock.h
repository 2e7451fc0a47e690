#pragma once
// The calling thread's processor time. On a software GL driver the main thread holds the
// frame, and what each step of it spends there is the figure that tells its cost; the wall
// clock also counts the time the thread waited or was pre-empted by other work.

#include <ctime>

namespace engine {

inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

}  // namespace engine
