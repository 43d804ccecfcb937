#pragma once
// The names the window gives the steps of the undo history: "削除 (50件)".

#include <QString>

#include <optional>

#include "core/document/undo_step.h"

namespace kestrel {

QString UndoStepText(const UndoStepName& name);
// The Edit menu's items: "元に戻す(&U): 削除 (50件)", "やり直し(&R)" when there
// is nothing to make again.
QString UndoCommandText(const std::optional<UndoStepName>& name);
QString RedoCommandText(const std::optional<UndoStepName>& name);

}  // namespace kestrel
