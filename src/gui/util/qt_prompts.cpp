/*
 * Implements Prompts with modal Qt dialogs. Message builds a QMessageBox whose caption and icon
 * come from the look, relabels whichever standard buttons the set created, and maps the clicked
 * button back to an Answer. Open and save share RunFileDialog, which differs only in accept mode,
 * file mode and the overwrite question; folders use Qt's static directory chooser.
 */
#include "gui/util/qt_prompts.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>

namespace kestrel {
namespace {

QString CaptionFor(MessageLook look) {
    switch (look) {
        case MessageLook::Information:
            return QStringLiteral("情報");
        case MessageLook::Warning:
            return QStringLiteral("警告");
        case MessageLook::Error:
            return QStringLiteral("エラー");
        case MessageLook::Plain:
            break;
    }
    // Plain, like any value outside the enum, gets the program's name as its caption.
    return QStringLiteral("Kestrel");
}

QMessageBox::Icon IconFor(MessageLook look) {
    switch (look) {
        case MessageLook::Information:
            return QMessageBox::Information;
        case MessageLook::Warning:
            return QMessageBox::Warning;
        case MessageLook::Error:
            return QMessageBox::Critical;
        case MessageLook::Plain:
            break;
    }
    return QMessageBox::NoIcon;
}

// box.button returns null for a button the box does not hold, so all four buttons can be
// relabelled whatever the set.
void Label(QMessageBox& box, QMessageBox::StandardButton which, const QString& text) {
    if (QAbstractButton* button = box.button(which)) button->setText(text);
}

QString RunFileDialog(QWidget* parent, const FileDialogRequest& request, bool save) {
    QFileDialog dialog(parent, request.caption, request.directory);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!request.nameFilters.isEmpty()) {
        dialog.setNameFilters(request.nameFilters);
        // An out-of-range filterIndex leaves the dialog's own first filter selected.
        if (request.filterIndex >= 0 && request.filterIndex < request.nameFilters.size())
            dialog.selectNameFilter(request.nameFilters.at(request.filterIndex));
    }
    if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    // A rejected dialog returns an empty string, the interface's sign for a cancel.
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    // Only the first selected path is returned.
    return files.isEmpty() ? QString() : files.first();
}

}  // namespace

Answer QtPrompts::Message(QWidget* parent, MessageLook look, const QString& text,
                          MessageButtons buttons) {
    QMessageBox box(IconFor(look), CaptionFor(look), text, QMessageBox::NoButton, parent);
    switch (buttons) {
        case MessageButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MessageButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            // Enter answers Yes in both question sets.
            box.setDefaultButton(QMessageBox::Yes);
            break;
        case MessageButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Yes);
            // Esc answers Cancel.
            box.setEscapeButton(QMessageBox::Cancel);
            break;
    }
    Label(box, QMessageBox::Ok, QStringLiteral("OK"));
    Label(box, QMessageBox::Yes, QStringLiteral("はい(&Y)"));
    Label(box, QMessageBox::No, QStringLiteral("いいえ(&N)"));
    Label(box, QMessageBox::Cancel, QStringLiteral("キャンセル"));
    // exec returns the clicked standard button's value; any other result, such as a box closed
    // without a click, falls through to the rules below.
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            break;
    }
    // A box closed without a button: a question counts as the safe answer.
    if (buttons == MessageButtons::YesNoCancel) return Answer::Cancel;
    // An Ok box reports Ok however it was closed.
    if (buttons == MessageButtons::YesNo) return Answer::No;
    return Answer::Ok;
}

QString QtPrompts::OpenFileName(QWidget* parent, const FileDialogRequest& request) {
    return RunFileDialog(parent, request, false);
}

QString QtPrompts::SaveFileName(QWidget* parent, const FileDialogRequest& request) {
    return RunFileDialog(parent, request, true);
}

QString QtPrompts::FolderName(QWidget* parent, const QString& caption, const QString& directory) {
    // An empty directory lets the chooser pick its own starting place; a cancel gives an empty
    // string.
    return QFileDialog::getExistingDirectory(parent, caption, directory);
}

}  // namespace kestrel
