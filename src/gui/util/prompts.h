#pragma once
// Message boxes and file dialogs, reached through an interface so that tests
// can see what a command would have asked and answer in the user's place.

#include <QString>
#include <QStringList>

class QWidget;

namespace kestrel {

// The four looks of the program's message boxes.
enum class MessageLook { Information, Warning, Error, Plain };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct FileDialogRequest {
    QString caption;
    QStringList nameFilters;  // e.g. {"zevoリスト(*.vaz)", "全て(*.*)"}
    int filterIndex = 0;      // 0-based index into nameFilters
    QString defaultSuffix;    // without the dot, e.g. "vaz"
    QString directory;        // initial directory; empty for the dialog's own choice
    QString fileName;         // initial file name
};

class Prompts {
public:
    virtual ~Prompts() = default;

    virtual Answer Message(QWidget* parent, MessageLook look, const QString& text,
                           MessageButtons buttons) = 0;
    // The chosen file's path, empty when the user cancelled.
    virtual QString OpenFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    // The chosen file's path, empty when the user cancelled. The dialog does not
    // ask about overwriting; the commands ask in their own words.
    virtual QString SaveFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    // The chosen folder, empty when the user cancelled.
    virtual QString FolderName(QWidget* parent, const QString& caption,
                               const QString& directory) = 0;

    void Information(QWidget* parent, const QString& text) {
        Message(parent, MessageLook::Information, text, MessageButtons::Ok);
    }
    void Warning(QWidget* parent, const QString& text) {
        Message(parent, MessageLook::Warning, text, MessageButtons::Ok);
    }
    void Error(QWidget* parent, const QString& text) {
        Message(parent, MessageLook::Error, text, MessageButtons::Ok);
    }
};

}  // namespace kestrel
