#pragma once
// The texts of the check history shown by the window and the command-line
// tool, Shift_JIS: dates, state and kind labels, how a run ended, and the
// notices about a history that cannot be used.

#include <cstdint>
#include <string>

#include "core/history/check_history_store.h"

namespace kestrel {

// Local time of a history time: "yyyy/mm/dd hh:mm:ss" (two runs in one
// minute differ).
std::string HistoryTimeText(std::int64_t seconds);
// "新規" ... "不明"; "未設定" for -1 and unknown states.
const std::string& HistoryStateText(std::int32_t state);
// "テキスト", "バナー", "DLバナー", "両方", "IF-テキスト" ...; "" for none.
const std::string& HistoryKindText(std::int32_t kind);
// "トップ", "サブ", "両方" by TopSub; "" for others.
const std::string& HistoryPageText(std::int32_t topSub);
// "完了", "中止", "未完了" (end reason 0, 2, -1); the number for others.
std::string HistoryEndText(int endReason);
// "全体", "選択" (mode 0, 1).
const std::string& HistoryModeText(int mode);
// "○" when the link back was found, "×" when not.
const std::string& HistoryFoundText(bool found);

// The status-bar notice of a history that cannot be written during a run,
// naming the cause (folder, permission, other user, lock, folder or FIFO
// under its name, link, disk); empty for kOk.
const std::string& HistoryRecordNotice(HistoryOpenResult result);
// The notice of a write that failed in the middle of a run.
const std::string& HistoryWriteFailedNotice();
// What the history window or tool says for a history it cannot show (or
// could not read to the end: CheckHistoryStore::ReadResult()).
const std::string& HistoryReadNotice(HistoryOpenResult result);

}  // namespace kestrel
