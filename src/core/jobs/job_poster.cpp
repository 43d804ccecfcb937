/*
 * Carries tasks from any thread to the thread that drains the queue through a mutex-guarded deque.
 * Post appends and wakes one waiter. RunPending drains everything queued so far in one go, while
 * RunUntil takes one task at a time and sleeps on the condition variable when the queue is empty.
 */
#include "core/jobs/job_poster.h"

#include <utility>

namespace kestrel {

void JobMailbox::Post(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_posted.notify_one();
}

std::size_t JobMailbox::RunPending() {
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard lock(m_mutex);
        // Swapping the queue out and running it unlocked lets a task Post again without deadlock;
        // such tasks wait for the next call.
        tasks.swap(m_tasks);
    }
    for (std::function<void()>& task : tasks) task();
    return tasks.size();
}

void JobMailbox::RunUntil(const std::function<bool()>& done, const std::function<void()>& idle,
                          std::chrono::milliseconds tick) {
    while (!done()) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            if (m_tasks.empty()) {
                // idle runs unlocked so it may Post itself.
                lock.unlock();
                if (idle) idle();
                lock.lock();
                m_posted.wait_for(lock, tick, [this] { return !m_tasks.empty(); });
            }
            // A timeout with nothing posted goes back to asking done().
            if (m_tasks.empty()) continue;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}

}  // namespace kestrel
