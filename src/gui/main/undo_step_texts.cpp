/*
 * Turns undo-step names into the window's Japanese texts: UndoStepText names a step by its kind,
 * and the Undo and Redo command texts add that name after a colon.
 */
#include "gui/main/undo_step_texts.h"

namespace kestrel {
namespace {

QString CommandText(const QString& command, const std::optional<UndoStepName>& name) {
    // Without a name only the bare command is shown, as when the history has nothing to undo or
    // redo.
    return name ? command + QStringLiteral(": ") + UndoStepText(*name) : command;
}

}  // namespace

QString UndoStepText(const UndoStepName& name) {
    switch (name.kind) {
        case UndoStepKind::kChange:
            return QStringLiteral("変更");
        case UndoStepKind::kEdit:
            return QStringLiteral("編集");
        case UndoStepKind::kNewRecord:
            return QStringLiteral("新規レコード");
        case UndoStepKind::kDelete:
            // A count of 0 or less gives the plain 削除, and a count of 50 gives 削除 (50件).
            return name.count > 0 ? QStringLiteral("削除 (%1件)").arg(name.count)
                                  : QStringLiteral("削除");
        case UndoStepKind::kImport:
            return QStringLiteral("インポート");
        case UndoStepKind::kLinkCheck:
            return QStringLiteral("リンク点検");
        case UndoStepKind::kInsertBoxAdd:
            return QStringLiteral("掲載場所の追加");
        case UndoStepKind::kInsertBoxEdit:
            return QStringLiteral("掲載場所の編集");
        case UndoStepKind::kInsertBoxDelete:
            return QStringLiteral("掲載場所の削除");
        case UndoStepKind::kOtherSettings:
            return QStringLiteral("その他の設定");
        case UndoStepKind::kUserSite:
            return QStringLiteral("ユーザーサイト設定");
        case UndoStepKind::kEntryNumber:
            return QStringLiteral("登録ＩＤ連番調整");
    }
    // Reached only for a kind value outside the listed ones, which then gets the generic name.
    return QStringLiteral("変更");
}

QString UndoCommandText(const std::optional<UndoStepName>& name) {
    return CommandText(QStringLiteral("元に戻す(&U)"), name);
}

QString RedoCommandText(const std::optional<UndoStepName>& name) {
    return CommandText(QStringLiteral("やり直し(&R)"), name);
}

}  // namespace kestrel
