#pragma once
// The terminal side of a link-check run in kestrel-cli: every line appended
// to the result log goes to stdout in UTF-8, and a progress bar with the
// partner's name is drawn on stderr when stderr is a terminal.

#include <cstdio>
#include <string>

#include "core/check/link_check_run.h"
#include "core/check/result_log.h"

namespace kestrel::cli {

class TerminalProgress final : public LinkCheckObserver, public ResultLogListener {
public:
    // drawBar: stderr is a terminal.
    explicit TerminalProgress(bool drawBar) : m_drawBar(drawBar) {}
    ~TerminalProgress() override { ClearBar(); }

    // LinkCheckObserver
    void OnProgressRange(int maximum) override;
    void OnProgressPosition(int position) override;
    void OnLabel(ProgressLabel label, std::string_view text) override;

    // ResultLogListener
    void OnLineAppended(std::string_view line) override;

    // Removes the bar from the terminal.
    void ClearBar();

private:
    void DrawBar();

    bool m_drawBar;
    bool m_barShown = false;
    int m_maximum = 0;
    int m_position = 0;
    std::string m_name;  // UTF-8
};

}  // namespace kestrel::cli
