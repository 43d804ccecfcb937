#pragma once
// Keeps the main window's read-only result memo equal to the link check's
// result log: every change of the log is repeated in the memo as it happens.

#include "core/check/result_log.h"

class QPlainTextEdit;

namespace kestrel {

class ResultMemoMirror final : public ResultLogListener {
public:
    explicit ResultMemoMirror(QPlainTextEdit* memo) : m_memo(memo) {}

    void OnLogCleared() override;
    void OnLineAppended(std::string_view line) override;
    void OnLinesTrimmed(std::size_t count, std::string_view firstLine) override;

private:
    QPlainTextEdit* m_memo;
};

}  // namespace kestrel
