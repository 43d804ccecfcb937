/*
 * Records each message and each file or folder dialog in call order, then answers from the queues
 * the test filled. A message takes the next queued answer. The open and save dialogs share one
 * queue of file names, while the folder dialog has its own queue. When its queue is empty, a
 * dialog returns an empty string.
 */
#include "fakes/fake_prompts.h"

namespace kestrel::test {

Answer FakePrompts::Message(QWidget*, MessageLook look, const QString& text,
                            MessageButtons buttons) {
    m_messages.append({look, text, buttons});
    if (!m_answers.empty()) {
        const Answer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    // With nothing queued, Yes/No gets No and Yes/No/Cancel gets Cancel, so an unscripted question
    // refuses its action. The trailing Ok covers a button value outside the switch.
    switch (buttons) {
        case MessageButtons::Ok:
            return Answer::Ok;
        case MessageButtons::YesNo:
            return Answer::No;
        case MessageButtons::YesNoCancel:
            return Answer::Cancel;
    }
    return Answer::Ok;
}

QString FakePrompts::OpenFileName(QWidget*, const FileDialogRequest& request) {
    m_fileDialogs.append({false, request});
    if (m_fileNames.empty()) return {};
    QString path = m_fileNames.front();
    m_fileNames.pop_front();
    return path;
}

QString FakePrompts::SaveFileName(QWidget*, const FileDialogRequest& request) {
    m_fileDialogs.append({true, request});
    if (m_fileNames.empty()) return {};
    QString path = m_fileNames.front();
    m_fileNames.pop_front();
    return path;
}

QString FakePrompts::FolderName(QWidget*, const QString& caption, const QString& directory) {
    FileDialogRequest request;
    request.caption = caption;
    request.directory = directory;
    m_fileDialogs.append({false, request});
    if (m_folders.empty()) return {};
    QString path = m_folders.front();
    m_folders.pop_front();
    return path;
}

void FakePrompts::Clear() {
    m_answers.clear();
    m_fileNames.clear();
    m_folders.clear();
    m_messages.clear();
    m_fileDialogs.clear();
}

}  // namespace kestrel::test
