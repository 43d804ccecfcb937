// Fuzzes the HTML lexer with arbitrary pages and checks what its callers rely
// on: every value and text token indexes its list, in order; recorded values
// are well formed; recording errors does not change the tokens.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/html/html_lexer.h"
#include "core/html/lexer_errors.h"
#include "core/text/sjis.h"

namespace {

using namespace kestrel;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

void CheckLists(const HtmlLexerLists& lists) {
    std::size_t urls = 0, values = 0, texts = 0;
    std::int32_t element = kElemNone;
    std::int32_t attribute = kAttrNone;
    std::int32_t previousKind = 0;
    for (const LexerToken& t : lists.tokens) {
        switch (t.kind) {
            case kTokenStartTag:
                element = t.value;
                Check(element > 0 && element <= kElemXmp);
                break;
            case kTokenAttrName:  // also after a malformed tag name, without a start tag
                attribute = t.value;
                break;
            case kTokenAttrValue: {
                Check(previousKind == kTokenAttrName);
                const ValueKind kind = RecordedValueKind(element, attribute);
                Check(kind != ValueKind::kDropped);
                std::size_t& next = kind == ValueKind::kUrl ? urls : values;
                Check(t.value >= 0 && static_cast<std::size_t>(t.value) == next);
                ++next;
                break;
            }
            case kTokenText:
                Check(t.value >= 0 && static_cast<std::size_t>(t.value) == texts);
                ++texts;
                break;
            case kTokenEndTag:
                Check(t.value > 0 && t.value <= kElemXmp);
                break;
            default:
                Check(false);
        }
        previousKind = t.kind;
    }
    Check(urls == lists.urls.size() && values == lists.values.size() &&
          texts == lists.texts.size());
    for (std::size_t i = 0; i < lists.urls.size(); ++i) {
        const std::string_view url = lists.urls[i];
        for (const char c : url) Check(c >= 0x20 && c < 0x7F);
        Check(url.empty() || (url.front() != ' ' && url.back() != ' '));
    }
    for (std::size_t i = 0; i < lists.texts.size(); ++i) {
        const std::string_view text = lists.texts[i];
        Check(!text.empty() && text.find_first_not_of(' ') != std::string_view::npos);
        // Line breaks became spaces; a CR or LF may only be the second byte of a
        // double-byte character.
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (IsSjisLeadByte(text[k])) {
                ++k;
                continue;
            }
            Check(text[k] != '\r' && text[k] != '\n');
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static HtmlLexerH lexer;  // reused, as the link check reuses it
    static HtmlLexerLists quiet;
    static HtmlLexerLists loud;
    const char* text = reinterpret_cast<const char*>(data);

    lexer.SetLists(quiet);
    Check(lexer.SetSource(text, size, size));
    const bool quietOk = lexer.Analyze(false);
    CheckLists(quiet);
    Check(quiet.errors.empty());

    lexer.SetLists(loud, true);
    Check(lexer.SetSource(text, size, size));
    const bool loudOk = lexer.Analyze(true);
    CheckLists(loud);
    Check(loud.errors.size() <= HtmlLexerH::kMaxErrors);
    for (const LexerError& e : loud.errors) {
        Check(e.code >= 0 && e.code <= kLexLastErrorCode);
        Check(e.line >= 1 && e.Text().size() <= HtmlLexerH::kMaxErrorTextBytes);
    }
    if (quietOk && loudOk && loud.errors.size() < HtmlLexerH::kMaxErrors) {
        Check(quiet.tokens == loud.tokens);
        Check(quiet.urls.TotalBytes() == loud.urls.TotalBytes());
        Check(quiet.texts.TotalBytes() == loud.texts.TotalBytes());
    }
    Check(!lexer.Analyze(false));  // the source is forgotten
    return 0;
}
