#pragma once
// HtmlLexerH turns a page (Shift_JIS bytes) into a flat list of tokens: the
// start tags, end tags and text runs of the 32 elements it knows, and the
// attributes and attribute values that can hold a link address or a page's
// meta data. It builds no tree and skips everything else.
//
// How to use it. One lexer serves many pages; the caller owns the lists:
//
//     HtmlLexerH lexer(pump);                 // pump: lets pending events run
//     HtmlLexerLists lists;                   // or five separate lists
//     lexer.SetLists(lists);                  // empties them (memory is kept)
//     if (!lexer.SetSource(buffer, capacity, length)) ...  // length > capacity
//     const bool ok = lexer.Analyze(false);   // false: time-out, internal error
//     for (const LexerToken& t : lists.tokens) ...
//
// Every Analyze needs its own SetSource (the lexer forgets the source when it
// ends). The source must stay alive and unchanged during Analyze. A false
// result still leaves the tokens found so far in the lists. Analyze appends to
// the lists; call SetLists again to empty them for the next page.
//
// The token list, in document order (lexer_tokens.h for the codes):
//   {kTokenStartTag, element}   a start tag of a known element, followed by
//     {kTokenAttrName, attribute}  each of its known attributes (href, src,
//                                  name, http-equiv, content, lang), each
//     {kTokenAttrValue, index}     followed by its value when the value is
//                                  recorded (RecordedValueKind) and well formed:
//                                  an index in the URL list for href of a,
//                                  area, base, link and src of frame, iframe,
//                                  img; an index in the value list for name,
//                                  http-equiv, content of meta and lang of html.
//   {kTokenText, index}         a text run (index in the text list) between
//                               tags: blanks and line breaks are folded into
//                               single spaces, leading line breaks and those
//                               before the next tag are dropped, character
//                               references are NOT decoded; a run holding only
//                               blanks, or holding a ">", gives no token.
//   {kTokenEndTag, element}     an end tag of a known element that has one.
// Tags of unknown elements give no token at all (their text still does). The
// contents of script and style (up to the first "</...>"), of comment and xmp
// (up to their end tag), comments, <!...>, <![...]]> and <?...?> are skipped;
// <plaintext> gives its start tag and ends the analysis. Text before the first
// tag never becomes a token. URL and text values are trimmed of blanks.
//
// With Analyze(true) and an error list given to SetLists, problems are
// recorded as {line, code, text} (lexer_errors.h); the 1000th record has code
// kLexTooManyErrors and the lexer then stops at the next problem (Analyze
// returns true then: the page was analysed as far as the lexer went). Without
// recording, problems change nothing.
//
// Analyze runs on the user-interface thread: the pump given at construction
// is called every 4096 bytes read, and an analysis running longer than the
// time limit (10000 ms) stops and returns false.
//
// The character-reference and percent-escape decoders that go with the lexer
// are in decoders.h.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/html/lexer_errors.h"
#include "core/html/lexer_string_list.h"
#include "core/html/lexer_tokens.h"
#include "core/html/text_loop_buf2.h"
#include "core/util/events.h"

namespace kestrel {

class HtmlLexerH final {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{10000};
    static constexpr std::size_t kMaxErrors = 1000;
    static constexpr std::size_t kMaxErrorTextBytes = 31;

    explicit HtmlLexerH(EventPump pump = {});
    HtmlLexerH(const HtmlLexerH&) = delete;
    HtmlLexerH& operator=(const HtmlLexerH&) = delete;

    void SetEventPump(EventPump pump) { m_pump = std::move(pump); }
    // The clock that measures the time limit (default: std::chrono::steady_clock).
    void SetClock(Clock clock);
    void SetTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    // Keeps the lists (they must outlive the analyses) and empties them; the
    // error list may be null.
    void SetLists(LexerTokenList& tokens, LexerStringList& urls, LexerStringList& values,
                  LexerStringList& texts, LexerErrorList* errors = nullptr);
    void SetLists(HtmlLexerLists& lists, bool withErrors = false);

    // The page to analyse next: length bytes at text. False (and no source)
    // when length > capacity or text is null with a length.
    bool SetSource(const char* text, std::size_t capacity, std::size_t length);
    bool SetSource(std::string_view text) {
        return SetSource(text.data(), text.size(), text.size());
    }

    // Analyses the source set last. True when the page was read to its end
    // (or to <plaintext>, or to the error limit); false on time-out, on an
    // internal error (out of memory), or when no source or no lists are set.
    bool Analyze(bool recordErrors);
    // True when the last Analyze stopped at the time limit.
    bool TimedOut() const { return m_timedOut; }

private:
    enum class State : std::uint8_t;

    State Step(State s);
    State Prologue();
    State PrologueText();
    State Content();
    State TagOpen();
    State BadTagName();
    State StartTagName();
    State EndTag();
    State EndTagName();
    State Attributes();
    State BadAttributeName();
    State AttributeName();
    State AfterAttribute();
    State AttributeValue();
    State QuotedValue(int quote, ValueKind kind);
    State UnquotedValue(int cls, ValueKind kind);
    State AfterStartTag();
    State TextRun(int cls);
    State InvalidTextRun();
    State SkipTag();
    State SkipTagQuiet();
    State SkipUnknownStartTag();
    State SkipAttribute();
    State SkipRaw();
    State SkipUntil(std::string_view name);
    State MarkupDeclaration();
    State ProcessingInstruction();

    void AddToken(std::int32_t kind, std::size_t value);
    void Error(std::int32_t code, std::string_view text);
    void ErrorLongName(std::int32_t code, std::string_view name);
    std::string_view TagText() const;  // the tag read so far, from its "<"
    void ReserveLists();
    void OnPump();
    bool OverTime();

    bool m_recordErrors = false;
    const char* m_text = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_length = 0;
    bool m_hasSource = false;
    LexerTokenList* m_tokens = nullptr;
    LexerStringList* m_urls = nullptr;
    LexerStringList* m_values = nullptr;
    LexerStringList* m_texts = nullptr;
    LexerErrorList* m_errors = nullptr;
    TextLoopBuf2 m_buf;

    EventPump m_pump;
    Clock m_clock;
    std::chrono::milliseconds m_timeLimit = kDefaultTimeLimit;
    std::chrono::steady_clock::time_point m_start;
    bool m_timedOut = false;
    bool m_stop = false;                   // the error list is full
    std::int32_t m_element = kElemNone;    // element of the start tag being read
    std::int32_t m_attribute = kAttrNone;  // attribute whose value comes next
    std::size_t m_tagStart = 0;            // offset of the "<" of the tag being read
    std::size_t m_textStart = 0;           // offset of the text before the first tag
};

}  // namespace kestrel
