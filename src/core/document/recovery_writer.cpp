/*
 * One worker thread runs the tasks. A single slot, m_task with m_snapshot, holds the waiting task
 * under m_mutex, and Post overwrites it. Work empties the slot, runs the task without the lock,
 * then records the result and keeps the written snapshot as the spare for TakeSpare. m_changed
 * wakes both the worker and Wait.
 */
#include "core/document/recovery_writer.h"

#include <system_error>
#include <utility>

namespace kestrel {

RecoveryWriter::RecoveryWriter(std::filesystem::path file)
    : m_file(std::move(file)), m_thread([this] { Work(); }) {}

RecoveryWriter::~RecoveryWriter() {
    {
        std::lock_guard lock(m_mutex);
        // Work returns only once no task waits, so a task posted before this still runs.
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void RecoveryWriter::Write(std::unique_ptr<RecoverySnapshot> snapshot) {
    if (!snapshot) return;
    Post(Task::kWrite, std::move(snapshot));
}

void RecoveryWriter::Remove() {
    Post(Task::kRemove, nullptr);
}

void RecoveryWriter::Post(Task task, std::unique_ptr<RecoverySnapshot> snapshot) {
    // A snapshot still waiting is displaced here; Remove posts null, so a waiting write is
    // dropped.
    std::unique_ptr<RecoverySnapshot> replaced;
    {
        std::lock_guard lock(m_mutex);
        replaced = std::exchange(m_snapshot, std::move(snapshot));
        m_task = task;
    }
    m_changed.notify_all();
    // replaced goes here, outside the lock.
}

std::unique_ptr<RecoverySnapshot> RecoveryWriter::TakeSpare() {
    std::lock_guard lock(m_mutex);
    return std::move(m_spare);
}

void RecoveryWriter::Wait() {
    std::unique_lock lock(m_mutex);
    // Work notifies after clearing m_running, so this wakes once nothing waits or runs.
    m_changed.wait(lock, [this] { return m_task == Task::kNone && !m_running; });
}

AtomicWriteResult RecoveryWriter::LastWrite() const {
    std::lock_guard lock(m_mutex);
    return m_lastWrite;
}

void RecoveryWriter::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || m_task != Task::kNone; });
        if (m_task == Task::kNone) return;  // stopped with nothing left
        const Task task = std::exchange(m_task, Task::kNone);
        std::unique_ptr<RecoverySnapshot> snapshot = std::move(m_snapshot);
        m_running = true;
        lock.unlock();
        AtomicWriteResult result;
        if (task == Task::kWrite) {
            result = WriteRecoveryFile(m_file, *snapshot);
        } else {
            std::error_code ignored;
            std::filesystem::remove(m_file, ignored);
        }
        lock.lock();
        std::unique_ptr<RecoverySnapshot> dropped;
        if (task == Task::kWrite) {
            m_lastWrite = std::move(result);
            // The written snapshot becomes the spare, and the previous spare is dropped.
            dropped = std::exchange(m_spare, std::move(snapshot));
        } else {
            dropped = std::move(m_spare);
        }
        m_running = false;
        m_changed.notify_all();
        // A large copy is given back to the system outside the lock.
        lock.unlock();
        dropped.reset();
        lock.lock();
    }
}

}  // namespace kestrel
