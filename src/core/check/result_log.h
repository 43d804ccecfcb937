#pragma once
// The result log of the link check: a list of Shift_JIS lines that the main
// window shows in its read-only text area. A run empties it at its start,
// the engine appends one line per partner and keeps it below 500 lines.
//
// A window mirrors the log through a listener: every change is reported as
// it happens (cleared, a line appended, the first lines removed with the new
// first line replaced by the omission marker).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

class ResultLogListener {
public:
    virtual ~ResultLogListener() = default;
    virtual void OnLogCleared() {}
    virtual void OnLineAppended(std::string_view /*line*/) {}
    // count lines were removed from the top and the new first line now reads
    // firstLine.
    virtual void OnLinesTrimmed(std::size_t /*count*/, std::string_view /*firstLine*/) {}
};

class ResultLog final {
public:
    // The trim: at kTrimAt lines or more, kTrimCount lines go.
    static constexpr std::size_t kTrimAt = 500;
    static constexpr std::size_t kTrimCount = 20;

    void SetListener(ResultLogListener* listener) { m_listener = listener; }

    void Clear();
    // Appends one line (without its line break).
    void Append(std::string_view line);
    // Engine_RestrictResultMemoLineCount: at 500 lines or more, deletes the
    // first 20 and replaces the new first line by "．．．（省略）".
    void Restrict();

    std::size_t LineCount() const { return m_lines.size(); }
    const std::vector<std::string>& Lines() const { return m_lines; }
    const std::string& Line(std::size_t i) const { return m_lines.at(i); }
    // The lines joined, each followed by "\n".
    std::string Text() const;

private:
    std::vector<std::string> m_lines;
    ResultLogListener* m_listener = nullptr;
};

}  // namespace kestrel
