#pragma once
// Multi-line settings texts (site descriptions, the signature) are kept with
// CR LF line breaks, and their byte limits count a line break as two bytes.
// The memo controls show "\n"; these helpers convert at the boundary.

#include <QString>

#include <string>
#include <string_view>
#include <vector>

class QPlainTextEdit;

namespace kestrel {

// A memo's text as Shift_JIS with CR LF line breaks.
std::string MemoToSjis(const QString& text);
// A Shift_JIS text with CR LF (or LF) line breaks as a memo shows it.
QString SjisToMemo(std::string_view sjis);

// A memo's lines (Shift_JIS); an empty memo has none.
std::vector<std::string> MemoToSjisLines(const QString& text);
QString SjisLinesToMemo(const std::vector<std::string>& lines);

// The byte count of a memo text with every line break counted as CR LF.
std::size_t MemoByteCount(const QString& text);
// Cuts a change that makes the memo longer than maxBytes (line breaks count
// two bytes) back to the limit.
void LimitMemoBytes(QPlainTextEdit* memo, int maxBytes);

}  // namespace kestrel
