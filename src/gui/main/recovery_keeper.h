#pragma once
// Keeps the recovery file of the data folder in step with the open document:
// while the document has changes its file does not hold, a copy of it is
// written there (off the user-interface thread, at most every 30 seconds,
// and at once after an import or a link check); a save, a document opened
// or started anew, undo back to the saved state and a clean exit remove it.
// At the start the keeper offers a recovery file left by a program that
// died.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/document/recovery_file.h"
#include "core/document/recovery_writer.h"
#include "core/document/vadodediz_list.h"

namespace kestrel {

class MainForm;

class RecoveryKeeper final : public QObject, public VadodedizListListener {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kInterval{30};

    RecoveryKeeper(VadodedizList& document, const QString& dataDir, QObject* parent = nullptr);
    ~RecoveryKeeper() override;

    // The question at the start: true for 復元, false for 破棄.
    using Question = std::function<bool(QWidget* parent, const QString& text)>;
    // Offers the recovery file left behind, when there is one: restored into
    // the window, or removed. Call before the document is first changed.
    void OfferLeftOver(MainForm& window, const Question& ask);
    // The program ends normally: the file goes.
    void Finish();

    const RecoveryWriter& Writer() const { return *m_writer; }
    // Waits until the file is written or removed as last asked.
    void WaitForWriter() { m_writer->Wait(); }

    // VadodedizListListener
    void DocumentChanged() override { Changed(false); }
    void DocumentStepRecorded(const UndoStepName& name) override;
    void DocumentStepApplied() override { Changed(false); }
    void DocumentSaved() override { Discard(); }
    void DocumentReset() override { Discard(); }
    void DocumentOpened() override { Discard(); }

private:
    // What one command tells comes as several events: they are weighed
    // together once the command is over.
    void Changed(bool now);
    void Flush();
    void WriteNow();
    void Discard();

    VadodedizList& m_document;
    std::unique_ptr<RecoveryWriter> m_writer;
    QTimer m_timer;
    QElapsedTimer m_sinceWrite;
    std::int64_t m_changedAt = 0;
    bool m_pending = false;
    bool m_urgent = false;
    bool m_flushPosted = false;
    // A left-over file is being restored: it stays, and so does its time.
    bool m_restoring = false;
};

// The text of the question: the document's name and the time of its changes.
QString RecoveryQuestionText(const RecoveryHeader& header);
// The question as a message box with the buttons 復元 and 破棄.
bool AskToRestore(QWidget* parent, const QString& text);

}  // namespace kestrel
