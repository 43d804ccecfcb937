#pragma once
// How a job's worker thread reaches the thread that owns the document: it
// posts tasks, which that thread runs later, one after the other, in the
// order they were posted. The window posts through Qt's event loop
// (gui/util/qt_job_poster.h); the command-line tool and the tests run a
// JobMailbox on their main thread.
//
//     JobMailbox mailbox;
//     job.Start(mailbox);                        // the worker posts to it
//     mailbox.RunUntil([&] { return job.Finished(); });

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace kestrel {

class JobPoster {
public:
    virtual ~JobPoster() = default;
    // Any thread: task runs later on the owning thread, after every task
    // posted before it.
    virtual void Post(std::function<void()> task) = 0;
};

// A task queue that the owning thread works off itself.
class JobMailbox final : public JobPoster {
public:
    void Post(std::function<void()> task) override;

    // Runs the posted tasks on the calling thread, in order, until done()
    // holds (it is asked before each task). Whenever no task is waiting, idle
    // runs and the thread then waits up to `tick` for one.
    void RunUntil(const std::function<bool()>& done, const std::function<void()>& idle = {},
                  std::chrono::milliseconds tick = std::chrono::milliseconds(10));

    // Runs the tasks posted so far; the number run.
    std::size_t RunPending();

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_tasks;
};

}  // namespace kestrel
