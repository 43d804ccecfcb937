/*
 * Keeps a recovery copy of the open document. Each document event goes to Changed or Discard.
 * Changed posts at most one Flush per turn of the event loop, and Flush either writes at once
 * through WriteNow or arms the single-shot timer for the rest of the interval since the last
 * write. WriteNow takes a snapshot on this thread and hands it to the writer, while Discard and
 * Finish stop the timer, clear the pending flags and have the writer remove the file. m_restoring
 * is set only during OfferLeftOver, and while it is set the left-over file is not removed and its
 * change time is not replaced.
 */
#include "gui/main/recovery_keeper.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <string>

#include "gui/main/main_form.h"

namespace kestrel {
namespace {

// Converts through the local 8-bit file-name encoding, the same one PathText decodes, so a path
// survives the round trip.
std::filesystem::path FsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString PathText(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

}  // namespace

RecoveryKeeper::RecoveryKeeper(VadodedizList& document, const QString& dataDir, QObject* parent)
    : QObject(parent),
      m_document(document),
      m_writer(std::make_unique<RecoveryWriter>(RecoveryFilePath(FsPath(dataDir)))) {
    // Single-shot because Flush arms the timer only for the time left until the interval is over.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &RecoveryKeeper::WriteNow);
    // The destructor removes the registration, so the document keeps no listener pointing at a
    // destroyed keeper.
    m_document.AddListener(this);
}

RecoveryKeeper::~RecoveryKeeper() {
    m_document.RemoveListener(this);
}

void RecoveryKeeper::OfferLeftOver(MainForm& window, const Question& ask) {
    std::string bytes;
    const std::optional<RecoveryHeader> header = ReadRecoveryFile(m_writer->File(), &bytes);
    // Without a header nothing is asked and the file is left as it is.
    if (!header) return;
    if (!ask(&window, RecoveryQuestionText(*header))) {
        m_writer->Remove();
        return;
    }
    // RestoreDocument raises document events of its own: the flag stops them from removing the
    // file through Discard and from stamping the current time over m_changedAt.
    m_restoring = true;
    // The changes keep the time they were made.
    m_changedAt = header->changedAt;
    const DocumentOutcome outcome = window.RestoreDocument(bytes, PathText(header->documentPath));
    m_restoring = false;
    if (outcome.Ok()) {
        window.SetStatusText(QStringLiteral("保存されていない変更を復元しました．"));
    } else {
        window.SetStatusText(QStringLiteral("変更を復元できませんでした．"));
    }
}

void RecoveryKeeper::Finish() {
    m_timer.stop();
    m_pending = false;
    m_urgent = false;
    // Remove comes before Wait, so the removal has finished even if a write was still running on
    // the writer's thread.
    m_writer->Remove();
    m_writer->Wait();
}

void RecoveryKeeper::DocumentStepRecorded(const UndoStepName& name) {
    // An import or a check run may have changed many records at once.
    Changed(name.kind == UndoStepKind::kImport || name.kind == UndoStepKind::kLinkCheck);
}

void RecoveryKeeper::Changed(bool now) {
    // Changes undone back to the saved state leave nothing to recover, so the file goes.
    if (!m_document.HasUnsavedChanges()) {
        Discard();
        return;
    }
    if (!m_restoring) m_changedAt = QDateTime::currentSecsSinceEpoch();
    m_pending = true;
    m_urgent = m_urgent || now;
    // Only the first event of a command posts the zero-delay Flush; the later ones only set the
    // flags it reads.
    if (m_flushPosted) return;
    m_flushPosted = true;
    QTimer::singleShot(0, this, &RecoveryKeeper::Flush);
}

void RecoveryKeeper::Flush() {
    m_flushPosted = false;
    if (!m_pending) return;
    const qint64 interval = std::chrono::milliseconds(kInterval).count();
    // With the 30-second interval and the last write 12 seconds ago, a plain change starts the
    // timer for 18000 ms. An urgent change, or no write yet, writes at once, and a timer already
    // running is left as it is.
    if (m_urgent || !m_sinceWrite.isValid() || m_sinceWrite.elapsed() >= interval) {
        WriteNow();
    } else if (!m_timer.isActive()) {
        m_timer.start(static_cast<int>(interval - m_sinceWrite.elapsed()));
    }
}

void RecoveryKeeper::WriteNow() {
    // Stopped first because Flush also calls this while the timer may still be armed.
    m_timer.stop();
    if (!m_pending) return;
    m_pending = false;
    m_urgent = false;
    // The changes may have been undone between the event and the timer.
    if (!m_document.HasUnsavedChanges()) {
        m_writer->Remove();
        return;
    }
    // The copy is taken here, on the thread that owns the document, into the
    // memory of the last one when the writer is done with it; encoding and
    // writing it run on the writer's thread.
    std::unique_ptr<RecoverySnapshot> snapshot = m_writer->TakeSpare();
    // Reusing the spare snapshot's memory avoids a new allocation for each write.
    if (snapshot)
        snapshot->Retake(m_document, m_changedAt);
    else
        snapshot = std::make_unique<RecoverySnapshot>(m_document, m_changedAt);
    m_writer->Write(std::move(snapshot));
    // The interval counts from the last write, not from the last change.
    m_sinceWrite.start();
}

void RecoveryKeeper::Discard() {
    // While a restore runs, its events must not remove the left-over file.
    if (m_restoring) return;
    m_timer.stop();
    m_pending = false;
    m_urgent = false;
    m_writer->Remove();
}

QString RecoveryQuestionText(const RecoveryHeader& header) {
    // An empty path belongs to a document that was never saved, shown as （新規作成）.
    const QString name = header.documentPath.empty()
                             ? QStringLiteral("（新規作成）")
                             : QFileInfo(PathText(header.documentPath)).fileName();
    const QString time = QDateTime::fromSecsSinceEpoch(header.changedAt)
                             .toLocalTime()
                             .toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    return QStringLiteral(
               "前回、プログラムが正しく終了しませんでした。\n"
               "保存されていない変更が残っています。\n\n"
               "文書：%1\n変更の時刻：%2\n\n"
               "変更を復元しますか？")
        .arg(name, time);
}

bool AskToRestore(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Kestrel"), text, QMessageBox::NoButton,
                    parent);
    box.setObjectName(QStringLiteral("RecoveryQuestion"));
    QPushButton* restore = box.addButton(QStringLiteral("復元"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("破棄"), QMessageBox::DestructiveRole);
    restore->setObjectName(QStringLiteral("RecoveryRestoreButton"));
    discard->setObjectName(QStringLiteral("RecoveryDiscardButton"));
    box.setDefaultButton(restore);
    // Escape also means 復元, and the result is false only when 破棄 was clicked, so changes are
    // thrown away only by an explicit choice.
    box.setEscapeButton(restore);
    box.exec();
    return box.clickedButton() != discard;
}

}  // namespace kestrel
