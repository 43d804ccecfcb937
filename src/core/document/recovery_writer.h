#pragma once
// Writes and removes the recovery file on a thread of its own, one task at a
// time and in the order they were asked for, so that the thread that owns
// the document only takes the snapshot. A task asked for while another waits
// replaces it: only the newest state of the document matters.

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "core/document/recovery_file.h"

namespace kestrel {

class RecoveryWriter final {
public:
    explicit RecoveryWriter(std::filesystem::path file);
    // Finishes the task under way and the one waiting.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    const std::filesystem::path& File() const { return m_file; }

    void Write(std::unique_ptr<RecoverySnapshot> snapshot);
    void Remove();
    // The snapshot of the last write, once it is written, to be taken anew
    // (RecoverySnapshot::Retake); null when there is none. A removal drops it.
    std::unique_ptr<RecoverySnapshot> TakeSpare();
    // Returns when no task waits or runs.
    void Wait();
    // What the last write gave (Ok before the first).
    AtomicWriteResult LastWrite() const;

private:
    enum class Task { kNone, kWrite, kRemove };
    void Post(Task task, std::unique_ptr<RecoverySnapshot> snapshot);
    void Work();

    const std::filesystem::path m_file;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Task m_task = Task::kNone;
    std::unique_ptr<RecoverySnapshot> m_snapshot;
    std::unique_ptr<RecoverySnapshot> m_spare;
    bool m_running = false;
    bool m_stop = false;
    AtomicWriteResult m_lastWrite;
    std::thread m_thread;
};

}  // namespace kestrel
