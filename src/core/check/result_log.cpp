/*
 * Holds the log lines in order and tells the optional listener about each change right after the
 * lines change.
 */
#include "core/check/result_log.h"

#include "core/check/check_texts.h"

namespace kestrel {

void ResultLog::Clear() {
    m_lines.clear();
    if (m_listener) m_listener->OnLogCleared();
}

void ResultLog::Append(std::string_view line) {
    m_lines.emplace_back(line);
    // The listener receives the stored line.
    if (m_listener) m_listener->OnLineAppended(m_lines.back());
}

void ResultLog::Restrict() {
    // At 500 lines, 20 are erased and the first of the remaining 480 is overwritten with the
    // omission marker. Below 500, nothing changes.
    if (m_lines.size() < kTrimAt) return;
    m_lines.erase(m_lines.begin(), m_lines.begin() + kTrimCount);
    m_lines.front() = CheckTexts().Omitted;
    if (m_listener) m_listener->OnLinesTrimmed(kTrimCount, m_lines.front());
}

std::string ResultLog::Text() const {
    std::string out;
    for (const std::string& line : m_lines) {
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace kestrel
