/*
 * Implements TerminalProgress. Observer calls store the range, the position and the site name,
 * then redraw a one-line bar on stderr. Each result-log line first erases the bar, goes to stdout
 * in UTF-8 and then has the bar drawn again, so log text and bar never share a line.
 */
#include "cli/check_progress.h"

#include "core/text/codec.h"

namespace kestrel::cli {

void TerminalProgress::OnProgressRange(int maximum) {
    m_maximum = maximum;
    DrawBar();
}

void TerminalProgress::OnProgressPosition(int position) {
    m_position = position;
    DrawBar();
}

void TerminalProgress::OnLabel(ProgressLabel label, std::string_view text) {
    if (label != ProgressLabel::kSiteName) return;
    m_name = SjisToUtf8(text);
    DrawBar();
}

void TerminalProgress::OnLineAppended(std::string_view line) {
    ClearBar();
    const std::string utf8 = SjisToUtf8(line) + "\n";
    std::fputs(utf8.c_str(), stdout);
    std::fflush(stdout);
    DrawBar();
}

void TerminalProgress::ClearBar() {
    if (!m_barShown) return;
    // A carriage return followed by erase-to-end-of-line wipes the bar in place.
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    m_barShown = false;
}

void TerminalProgress::DrawBar() {
    // Nothing is drawn off a terminal or before a positive range, which also prevents dividing by
    // zero.
    if (!m_drawBar || m_maximum <= 0) return;
    constexpr int kWidth = 20;
    // For example position 3 of 12 fills 3*20/12 = 5 cells. A position at or past the maximum
    // fills all 20.
    const int filled = m_position >= m_maximum ? kWidth : m_position * kWidth / m_maximum;
    std::string bar = "\r\x1b[K[";
    bar.append(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kWidth - filled), '.');
    bar += "] " + std::to_string(m_position) + " / " + std::to_string(m_maximum);
    if (!m_name.empty()) bar += "  " + m_name;
    std::fputs(bar.c_str(), stderr);
    std::fflush(stderr);
    m_barShown = true;
}

}  // namespace kestrel::cli
