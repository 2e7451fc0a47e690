#pragma once
// A few threads for start-up work that the first frame does not wait for (sounds synthesised
// while the scene is read, say). Jobs run in the order they were queued; a job must not touch
// a world. The threads run at a lower priority than the rest of the program. At exit the jobs
// not yet started are dropped and the running ones are told to stop.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool {
public:
    // A job gets the pool's stop flag: a long job reads it now and then and returns early once
    // it is set (the program is ending and nobody will read what the job makes).
    using Job = std::function<void(const std::atomic<bool>& stopping)>;

    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The program's pool: up to four threads, fewer on a machine with fewer cores, so that the
    // main thread keeps a core of its own.
    static WorkerPool& Shared();

    void Queue(Job job);

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
};

}  // namespace engine
