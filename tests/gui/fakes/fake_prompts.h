#pragma once
// Prompts that record what would have been shown and answer as the test says.

#include <QList>
#include <QString>

#include <deque>

#include "gui/util/prompts.h"

namespace kestrel::test {

class FakePrompts final : public Prompts {
public:
    struct Shown {
        MessageLook look;
        QString text;
        MessageButtons buttons;
    };
    struct FileDialog {
        bool save;
        FileDialogRequest request;
    };

    // Answers given in order; when none is queued a question is answered
    // Cancel (Yes/No/Cancel), No (Yes/No), and a notice Ok.
    void QueueAnswer(Answer answer) { m_answers.push_back(answer); }
    // File names given in order by the open and save dialogs; "" = cancelled.
    void QueueFileName(const QString& path) { m_fileNames.push_back(path); }
    void QueueFolder(const QString& path) { m_folders.push_back(path); }

    Answer Message(QWidget* parent, MessageLook look, const QString& text,
                   MessageButtons buttons) override;
    QString OpenFileName(QWidget* parent, const FileDialogRequest& request) override;
    QString SaveFileName(QWidget* parent, const FileDialogRequest& request) override;
    QString FolderName(QWidget* parent, const QString& caption, const QString& directory) override;

    const QList<Shown>& Messages() const { return m_messages; }
    const QList<FileDialog>& FileDialogs() const { return m_fileDialogs; }
    QString LastText() const { return m_messages.isEmpty() ? QString() : m_messages.last().text; }
    void Clear();

private:
    std::deque<Answer> m_answers;
    std::deque<QString> m_fileNames;
    std::deque<QString> m_folders;
    QList<Shown> m_messages;
    QList<FileDialog> m_fileDialogs;
};

}  // namespace kestrel::test
