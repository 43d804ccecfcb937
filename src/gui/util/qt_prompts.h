/*
 * Declares the Prompts implementation that shows real Qt dialogs, each call blocking in its own
 * modal event loop until the user answers.
 */
#pragma once
// Prompts shown with QMessageBox and QFileDialog.

#include "gui/util/prompts.h"

namespace kestrel {

class QtPrompts final : public Prompts {
public:
    Answer Message(QWidget* parent, MessageLook look, const QString& text,
                   MessageButtons buttons) override;
    QString OpenFileName(QWidget* parent, const FileDialogRequest& request) override;
    QString SaveFileName(QWidget* parent, const FileDialogRequest& request) override;
    QString FolderName(QWidget* parent, const QString& caption, const QString& directory) override;
};

}  // namespace kestrel
