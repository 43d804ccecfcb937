/*
 * Turns the bytes of an HTML page into a flat list of tokens for start tags, end tags, attribute
 * names and values, and text runs. Each token is a kind plus an element or attribute code, or the
 * index of a string committed to the URL, value or text list. Analyze runs a state machine: each
 * state method reads character classes from m_buf, adds tokens and strings, and returns the next
 * state. This goes on until the text ends, the error list fills or the time limit passes. Unknown
 * names, comments, declarations and the content of script, style and xmp give no tokens. SetLists
 * and SetSource must come before Analyze, which forgets the source when it returns.
 */
#include "core/html/html_lexer.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "core/html/html_names.h"
#include "core/text/sjis.h"

namespace kestrel {

enum class HtmlLexerH::State : std::uint8_t {
    kPrologue,
    kPrologueText,
    kContent,
    kTagOpen,
    kBadTagName,
    kAttributes,
    kBadAttributeName,
    kAfterAttribute,
    kAfterStartTag,
    kFinish,
};

namespace {
constexpr unsigned kTurnsPerTimeCheck = 1024;
}  // namespace

// m_buf calls OnPump while it reads, so pending events run and the time limit is checked even
// inside a state method that loops for long; the default clock is steady_clock.
HtmlLexerH::HtmlLexerH(EventPump pump)
    : m_buf([this] { OnPump(); }),
      m_pump(std::move(pump)),
      m_clock([] { return std::chrono::steady_clock::now(); }) {}

// An empty clock brings back steady_clock, so m_clock is never empty when Analyze calls it.
void HtmlLexerH::SetClock(Clock clock) {
    m_clock = clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); });
}

// Keeps pointers to the caller's lists, which must outlive every Analyze that uses them. They are
// cleared only here, so a second Analyze without a new SetLists appends to the first page's
// tokens; a null errors turns recording off.
void HtmlLexerH::SetLists(LexerTokenList& tokens, LexerStringList& urls, LexerStringList& values,
                          LexerStringList& texts, LexerErrorList* errors) {
    m_tokens = &tokens;
    m_urls = &urls;
    m_values = &values;
    m_texts = &texts;
    m_errors = errors;
    tokens.clear();
    urls.clear();
    values.clear();
    texts.clear();
    if (errors) errors->clear();
}

void HtmlLexerH::SetLists(HtmlLexerLists& lists, bool withErrors) {
    SetLists(lists.tokens, lists.urls, lists.values, lists.texts,
             withErrors ? &lists.errors : nullptr);
    // The lexer then holds no pointer to lists.errors, so errors from an earlier page are cleared
    // here instead.
    if (!withErrors) lists.errors.clear();
}

// A rejected source also drops the earlier one: length 10 with capacity 8 returns false and leaves
// none. A null text is accepted only with length 0.
bool HtmlLexerH::SetSource(const char* text, std::size_t capacity, std::size_t length) {
    m_hasSource = false;
    m_text = nullptr;
    m_capacity = m_length = 0;
    if (length > capacity || (!text && length > 0)) return false;
    m_text = text;
    m_capacity = capacity;
    m_length = length;
    m_hasSource = true;
    return true;
}

// False when no source or token list is set, when a std::exception such as std::bad_alloc escapes
// a step, or after a timeout; tokens added before the failure stay in the lists.
bool HtmlLexerH::Analyze(bool recordErrors) {
    m_timedOut = false;
    m_stop = false;
    // The source is forgotten on every way out.
    struct Forget {
        HtmlLexerH& lexer;
        ~Forget() {
            lexer.m_buf.Clear();
            lexer.m_hasSource = false;
            lexer.m_text = nullptr;
        }
    } forget{*this};
    if (!m_hasSource || !m_tokens) return false;

    // Recording needs both this request and an error list given to SetLists.
    m_recordErrors = recordErrors && m_errors != nullptr;
    m_element = kElemNone;
    m_attribute = kAttrNone;
    m_tagStart = m_textStart = 0;
    try {
        ReserveLists();
        m_start = m_clock();
        m_buf.Reset(m_text, m_length);
        State state = State::kPrologue;
        unsigned turns = 0;
        while (state != State::kFinish && !m_stop) {
            state = Step(state);
            // The clock is read once every kTurnsPerTimeCheck steps here; OnPump also checks it
            // while reading within a step.
            if (++turns % kTurnsPerTimeCheck == 0 && OverTime()) break;
        }
    } catch (const std::exception&) {
        return false;
    }
    // A run ended by m_stop after too many errors still returns true; only a timeout or an
    // exception gives false.
    return !m_timedOut;
}

void HtmlLexerH::ReserveLists() {
    // Rough shares of a typical page; the lists grow beyond them when needed
    // and keep their memory for the next page.
    const std::size_t n = m_length;
    // For a 65536-byte page this makes room for 4160 tokens, 528 URLs in 8448 bytes and 1040 texts
    // in 16640 bytes, plus always 16 values in 256 bytes, on top of what the lists already hold.
    m_tokens->reserve(m_tokens->size() + n / 16 + 64);
    m_urls->reserve(m_urls->size() + n / 128 + 16, m_urls->TotalBytes() + n / 8 + 256);
    m_values->reserve(m_values->size() + 16, m_values->TotalBytes() + 256);
    m_texts->reserve(m_texts->size() + n / 64 + 16, m_texts->TotalBytes() + n / 4 + 256);
}

void HtmlLexerH::OnPump() {
    RunPendingEvents(m_pump);
    // OverTime sets m_timedOut, so Analyze returns false even when Abort ends the read early.
    if (OverTime()) m_buf.Abort();
}

bool HtmlLexerH::OverTime() {
    // m_timedOut stays set until the next Analyze, so every later call returns true.
    if (m_clock() - m_start > m_timeLimit) m_timedOut = true;
    return m_timedOut;
}

HtmlLexerH::State HtmlLexerH::Step(State s) {
    switch (s) {
        case State::kPrologue:
            return Prologue();
        case State::kPrologueText:
            return PrologueText();
        case State::kContent:
            return Content();
        case State::kTagOpen:
            return TagOpen();
        case State::kBadTagName:
            return BadTagName();
        case State::kAttributes:
            return Attributes();
        case State::kBadAttributeName:
            return BadAttributeName();
        case State::kAfterAttribute:
            return AfterAttribute();
        case State::kAfterStartTag:
            return AfterStartTag();
        case State::kFinish:
            break;
    }
    return State::kFinish;
}

void HtmlLexerH::AddToken(std::int32_t kind, std::size_t value) {
    // value, an element code, attribute code or list index, is narrowed to int32.
    m_tokens->push_back(LexerToken{kind, static_cast<std::int32_t>(value)});
}

// ---- errors ---------------------------------------------------------------

void HtmlLexerH::Error(std::int32_t code, std::string_view text) {
    if (!m_recordErrors) return;
    // Once kMaxErrors are stored, any further error sets m_stop, and Analyze's loop ends when the
    // current state returns.
    if (m_errors->size() >= kMaxErrors) {
        m_stop = true;
        return;
    }
    if (code < 0 || code > kLexLastErrorCode) code = kLexUnknownError;
    // The last free slot always takes kLexTooManyErrors in place of its own code, so a full list
    // ends with that marker.
    if (m_errors->size() == kMaxErrors - 1) code = kLexTooManyErrors;
    LexerError e;
    e.line = m_buf.Line();
    e.code = code;
    const std::size_t n = std::min(text.size(), kMaxErrorTextBytes);
    std::memcpy(e.text.data(), text.data(), n);
    e.text[n] = '\0';
    m_errors->push_back(e);
}

void HtmlLexerH::ErrorLongName(std::int32_t code, std::string_view name) {
    // The name is cut to kMaxErrorTextBytes - 2 bytes and followed by "..", even when the whole
    // name fit.
    if (!m_recordErrors) return;
    char text[kMaxErrorTextBytes];
    const std::size_t n = std::min<std::size_t>(name.size(), kMaxErrorTextBytes - 2);
    std::memcpy(text, name.data(), n);
    text[n] = '.';
    text[n + 1] = '.';
    Error(code, std::string_view(text, n + 2));
}

std::string_view HtmlLexerH::TagText() const {
    // Runs from the "<" of the current tag up to the start of the character just read, which is
    // left out.
    return m_buf.Slice(m_tagStart, m_buf.CharStart());
}

// ---- top-level states -------------------------------------------------------

HtmlLexerH::State HtmlLexerH::Prologue() {
    // Before the first tag, blanks, line breaks and control characters are passed over; any other
    // character begins text that is reported, not kept.
    for (;;) {
        switch (m_buf.Read()) {
            case kClsControl:
            case kClsBlank:
            case kClsLineBreak:
                continue;
            case kClsLess:
                m_tagStart = m_buf.CharStart();
                return State::kTagOpen;
            case kClsEndOfText:
                return State::kFinish;
            default:
                m_textStart = m_buf.CharStart();
                return State::kPrologueText;
        }
    }
}

// Text before the first tag gives no token; at its "<" the whole text is reported once as a syntax
// error.
HtmlLexerH::State HtmlLexerH::PrologueText() {
    for (;;) {
        switch (m_buf.Read()) {
            case kClsLess:
                Error(kLexSyntax, m_buf.Slice(m_textStart, m_buf.CharStart()));
                m_tagStart = m_buf.CharStart();
                return State::kTagOpen;
            case kClsEndOfText:
                return State::kFinish;
            default:
                continue;
        }
    }
}

// Control characters between tags are dropped; any other character begins a text run that starts
// with it.
HtmlLexerH::State HtmlLexerH::Content() {
    for (;;) {
        const int c = m_buf.Read();
        switch (c) {
            case kClsLess:
                m_tagStart = m_buf.CharStart();
                return State::kTagOpen;
            case kClsControl:
                continue;
            case kClsEndOfText:
                return State::kFinish;
            default:
                return TextRun(c);
        }
    }
}

HtmlLexerH::State HtmlLexerH::TagOpen() {
    // Reset so that a bad tag which still reaches AfterStartTag is not handled as the previous
    // tag's script or style.
    m_element = kElemNone;
    m_attribute = kAttrNone;
    // "<>" is passed over as empty; a "<" followed by anything other than a letter, "/", "!" or
    // "?" starts a bad tag name, e.g. "<1a>".
    switch (m_buf.Read()) {
        case kClsLetter:
            return StartTagName();
        case kClsSlash:
            return EndTag();
        case kClsExclamation:
            return MarkupDeclaration();
        case kClsQuestion:
            return ProcessingInstruction();
        case kClsGreater:
            return State::kContent;
        case kClsEndOfText:
            return State::kFinish;
        default:
            return State::kBadTagName;
    }
}

// A blank ends the bad name and is stepped back, so the rest of the tag is still read as
// attributes. A "<" reports the name plus a syntax error and starts the next tag.
HtmlLexerH::State HtmlLexerH::BadTagName() {
    for (;;) {
        switch (m_buf.Read()) {
            case kClsBlank:
            case kClsLineBreak:
            case kClsControl:
                Error(kLexElementName, TagText());
                m_buf.StepBack();
                return State::kAttributes;
            case kClsLess:
                Error(kLexElementName, TagText());
                Error(kLexSyntax, TagText());
                m_tagStart = m_buf.CharStart();
                return State::kTagOpen;
            case kClsGreater:
                Error(kLexElementName, TagText());
                return State::kContent;
            case kClsEndOfText:
                return State::kFinish;
            default:
                continue;
        }
    }
}

// Reached on the ">" of a start tag; m_element decides whether the content after it is skipped.
HtmlLexerH::State HtmlLexerH::AfterStartTag() {
    switch (m_element) {
        case kElemScript:
        case kElemStyle:
            return SkipRaw();
        case kElemComment:
            return SkipUntil("comment");
        case kElemXmp:
            return SkipUntil("xmp");
        default:
            return State::kContent;
    }
}

// ---- start tags ---------------------------------------------------------------

HtmlLexerH::State HtmlLexerH::StartTagName() {
    const std::size_t nameStart = m_buf.CharStart();
    // A first letter that begins no known element name skips the whole tag, quotes honored, with
    // no error.
    if (!BeginsElementName(m_buf.CharBytes()[0])) return SkipUnknownStartTag();
    int c;
    do {
        c = m_buf.Read();
    } while (c == kClsLetter || c == kClsDigit);
    const std::size_t nameEnd = m_buf.CharStart();
    switch (c) {
        case kClsBlank:
        case kClsLineBreak:
        case kClsSlash:
            break;
        case kClsGreater:
            // ">" is stepped back so Attributes reads it and moves to kAfterStartTag; a blank or
            // "/" is used up here.
            m_buf.StepBack();
            break;
        case kClsEndOfText:
            return State::kFinish;
        default:
            // The slice runs to Pos, so it ends with the offending character: "<a!b>" reports
            // "<a!".
            Error(kLexElementName, m_buf.Slice(m_tagStart, m_buf.Pos()));
            m_buf.StepBack();
            return SkipTag();
    }
    const std::string_view name = m_buf.Slice(nameStart, nameEnd);
    if (name.size() > kMaxElementNameBytes) {
        ErrorLongName(kLexElementNameTooLong, name);
        return SkipTag();
    }
    const std::int32_t code = LookupElement(name);
    // An unknown element gives no token, and its attributes are skipped with the tag, without
    // error.
    if (code == kElemNone) return SkipTag();
    // The comment element never gets a token; its content is skipped up to "</comment".
    if (code == kElemComment) return SkipUntil("comment");
    AddToken(kTokenStartTag, static_cast<std::size_t>(code));
    // After a plaintext start tag Analyze stops, so the rest of the page gives no tokens.
    if (code == kElemPlaintext) return State::kFinish;
    m_element = code;
    return State::kAttributes;
}

// "/" is passed over like a blank, so "<br/>" and "<a / href=x>" read as usual.
HtmlLexerH::State HtmlLexerH::Attributes() {
    for (;;) {
        switch (m_buf.Read()) {
            case kClsLetter:
                return AttributeName();
            case kClsGreater:
                return State::kAfterStartTag;
            case kClsSlash:
            case kClsBlank:
            case kClsLineBreak:
            case kClsControl:
                continue;
            case kClsLess:
                Error(kLexSyntax, TagText());
                m_tagStart = m_buf.CharStart();
                return State::kTagOpen;
            case kClsEndOfText:
                return State::kFinish;
            default:
                return State::kBadAttributeName;
        }
    }
}

HtmlLexerH::State HtmlLexerH::BadAttributeName() {
    // start is the bad first character itself, read by Attributes. At a blank or "=" the character
    // is stepped back and m_attribute reset, so a following value is judged by RecordedValueKind
    // with kAttrNone and has no name token before it.
    const std::size_t start = m_buf.CharStart();
    for (;;) {
        switch (m_buf.Read()) {
            case kClsBlank:
            case kClsLineBreak:
            case kClsControl:
            case kClsEquals:
                Error(kLexAttributeName, m_buf.Slice(start, m_buf.CharStart()));
                m_buf.StepBack();
                m_attribute = kAttrNone;
                return State::kAfterAttribute;
            case kClsLess:
                Error(kLexAttributeName, m_buf.Slice(start, m_buf.CharStart()));
                Error(kLexSyntax, TagText());
                m_tagStart = m_buf.CharStart();
                return State::kTagOpen;
            case kClsGreater:
                Error(kLexAttributeName, m_buf.Slice(start, m_buf.CharStart()));
                return State::kAfterStartTag;
            case kClsEndOfText:
                return State::kFinish;
            default:
                continue;
        }
    }
}

// Names run over letters, digits, "-" and ":", e.g. "http-equiv" or "xml:lang".
HtmlLexerH::State HtmlLexerH::AttributeName() {
    m_attribute = kAttrNone;
    const std::size_t start = m_buf.CharStart();
    if (!BeginsAttributeName(m_buf.CharBytes()[0])) return SkipAttribute();
    int c;
    do {
        c = m_buf.Read();
    } while (c == kClsLetter || c == kClsDigit || c == kClsHyphen || c == kClsColon);
    const std::size_t nameEnd = m_buf.CharStart();
    switch (c) {
        case kClsBlank:
        case kClsLineBreak:  // a line break separates like a blank
        case kClsGreater:
        case kClsEquals:
            m_buf.StepBack();
            break;
        // The "/" is used up, as in "<input checked/>".
        case kClsSlash:
            break;
        case kClsEndOfText:
            return State::kFinish;
        default:
            Error(kLexAttributeName, m_buf.Slice(start, m_buf.Pos()));
            m_buf.StepBack();
            return SkipAttribute();
    }
    const std::string_view name = m_buf.Slice(start, nameEnd);
    if (name.size() > kMaxAttributeNameBytes) {
        ErrorLongName(kLexAttributeNameTooLong, name);
        return SkipAttribute();
    }
    const std::int32_t code = LookupAttribute(name);
    // An unknown attribute is skipped together with its value and gives no token.
    if (code == kAttrNone) return SkipAttribute();
    AddToken(kTokenAttrName, static_cast<std::size_t>(code));
    m_attribute = code;
    return State::kAfterAttribute;
}

// Any character not handled here means the attribute had no value: its name token stands alone,
// and the character, stepped back, starts the next attribute.
HtmlLexerH::State HtmlLexerH::AfterAttribute() {
    for (;;) {
        switch (m_buf.Read()) {
            case kClsEquals:
                return AttributeValue();
            case kClsControl:
            case kClsBlank:
            case kClsLineBreak:
            case kClsSlash:
                continue;
            case kClsLess:
                Error(kLexSyntax, TagText());
                m_tagStart = m_buf.CharStart();
                return State::kTagOpen;
            case kClsGreater:
                return State::kAfterStartTag;
            case kClsEndOfText:
                return State::kFinish;
            default:  // an attribute without a value
                m_buf.StepBack();
                return State::kAttributes;
        }
    }
}

HtmlLexerH::State HtmlLexerH::AttributeValue() {
    // The kind is taken before m_attribute is reset, so it belongs to this attribute; blanks and
    // line breaks after "=" are allowed, e.g. href = "x".
    const ValueKind kind = RecordedValueKind(m_element, m_attribute);
    m_attribute = kAttrNone;
    int c;
    do {
        c = m_buf.Read();
    } while (c == kClsBlank || c == kClsLineBreak);
    if (c == kClsEndOfText) return State::kFinish;
    if (IsQuoteClass(c)) return QuotedValue(c, kind);
    return UnquotedValue(c, kind);
}

HtmlLexerH::State HtmlLexerH::QuotedValue(int quote, ValueKind kind) {
    const std::size_t start = m_buf.CharStart();
    // A dropped value stops at its quote, or at ">" or "<" even inside the quotes, stepped back so
    // an unclosed quote ends with its tag.
    if (kind == ValueKind::kDropped) {
        for (;;) {
            const int c = m_buf.Read();
            if (c == quote) return State::kAttributes;
            if (c == kClsGreater || c == kClsLess) {
                m_buf.StepBack();
                return State::kAttributes;
            }
            if (c == kClsEndOfText) return State::kFinish;
        }
    }
    // Blanks before the first kept byte are dropped, inner blanks are kept one for one, and
    // trailing ones are cut by TruncatePending: "  a b  " becomes "a b".
    const bool url = kind == ValueKind::kUrl;
    LexerStringList& list = url ? *m_urls : *m_values;
    list.Begin();
    bool valid = true;
    std::size_t kept = 0;  // the value without its trailing blanks
    for (;;) {
        const int c = m_buf.Read();
        if (c == quote) break;
        switch (c) {
            case kClsEndOfText:
                list.Discard();
                return State::kFinish;
            case kClsBlank:
                if (valid && list.PendingSize() > 0) list.Put(' ');
                break;
            case kClsLineBreak:
                if (!url) valid = false;  // a URL just loses its line breaks
                break;
            case kClsControl:
            case kClsApostrophe:  // the other quote
            case kClsQuote:
                valid = false;
                break;
            case kClsDoubleByte:
                // Bytes that are not ASCII make a URL invalid but are kept in other values.
                if (url) {
                    valid = false;
                } else if (valid) {
                    const std::string_view bytes = m_buf.CharBytes();
                    list.Put(bytes.data(), bytes.size());
                    kept = list.PendingSize();
                }
                break;
            default:  // printable ASCII
                if (valid) {
                    list.Put(m_buf.CharBytes()[0]);
                    kept = list.PendingSize();
                }
                break;
        }
    }
    // An invalid value is reported and dropped, but the attribute's name token, already added,
    // stays without a value token.
    if (!valid) {
        Error(url ? kLexBadUrl : kLexBadCdata, m_buf.Slice(start, m_buf.Pos()));
        list.Discard();
        return State::kAttributes;
    }
    list.TruncatePending(kept);
    // Commit's result, the index of the string in its list, goes into the token.
    AddToken(kTokenAttrValue, list.Commit());
    return State::kAttributes;
}

// c is the first character of the value, already read by AttributeValue.
HtmlLexerH::State HtmlLexerH::UnquotedValue(int c, ValueKind kind) {
    const std::size_t start = m_buf.CharStart();
    // A dropped value ends at a blank, line break or "/", or at a stepped-back "<" or ">"; a quote
    // inside it is reported as needless.
    if (kind == ValueKind::kDropped) {
        for (;; c = m_buf.Read()) {
            switch (c) {
                case kClsBlank:
                case kClsLineBreak:
                case kClsSlash:
                    return State::kAttributes;
                case kClsGreater:
                case kClsLess:
                    m_buf.StepBack();
                    return State::kAttributes;
                case kClsApostrophe:
                case kClsQuote:
                    Error(kLexNeedlessQuote, m_buf.Slice(start, m_buf.Pos()));
                    return State::kAttributes;
                case kClsEndOfText:
                    return State::kFinish;
                default:
                    break;
            }
        }
    }
    LexerStringList& list = kind == ValueKind::kUrl ? *m_urls : *m_values;
    list.Begin();
    bool valid = true;
    for (bool done = false; !done; c = m_buf.Read()) {
        switch (c) {
            case kClsLetter:
            case kClsDigit:
            case kClsHyphen:
            case kClsPeriod:
            case kClsUnderscore:
                if (valid) list.Put(m_buf.CharBytes()[0]);
                continue;
            case kClsBlank:
            case kClsLineBreak:
                done = true;
                break;
            case kClsSlash:
                done = valid;  // an invalid value reads on over "/"
                break;
            case kClsGreater:
            case kClsLess:
                m_buf.StepBack();
                done = true;
                break;
            case kClsApostrophe:
            case kClsQuote:
                // A quote ends the value: a valid value is kept and the quote reported as
                // needless, e.g. a=b"c keeps "b".
                if (valid) Error(kLexNeedlessQuote, m_buf.Slice(start, m_buf.Pos()));
                done = true;
                break;
            case kClsEndOfText:
                list.Discard();
                return State::kFinish;
            default:
                valid = false;
                break;
        }
        if (done) break;
    }
    if (!valid) {
        Error(kLexUnquotedBadChar, m_buf.Slice(start, m_buf.Pos()));
        list.Discard();
        return State::kAttributes;
    }
    AddToken(kTokenAttrValue, list.Commit());
    return State::kAttributes;
}

// ---- end tags -------------------------------------------------------------------

HtmlLexerH::State HtmlLexerH::EndTag() {
    // "</" with no letter after it is skipped as a tag, so "</>" gives no token.
    const int c = m_buf.Read();
    if (c == kClsLetter) return EndTagName();
    if (c == kClsEndOfText) return State::kFinish;
    m_buf.StepBack();
    return SkipTag();
}

HtmlLexerH::State HtmlLexerH::EndTagName() {
    const std::size_t nameStart = m_buf.CharStart();
    // A first letter that begins no known end tag name skips the tag without an error.
    if (!BeginsEndTagName(m_buf.CharBytes()[0])) return SkipTagQuiet();
    int c;
    do {
        c = m_buf.Read();
    } while (c == kClsLetter || c == kClsDigit);
    const std::size_t nameEnd = m_buf.CharStart();
    bool closed = false;
    switch (c) {
        case kClsGreater:
            closed = true;
            break;
        case kClsBlank:
        case kClsLineBreak:
            break;
        case kClsEndOfText:
            return State::kFinish;
        default:
            Error(kLexEndTag, m_buf.Slice(m_tagStart, m_buf.Pos()));
            m_buf.StepBack();
            return SkipTag();
    }
    // A too long name is reported with no token; an unknown name gives no token and no error.
    // After a blank the rest is skipped: "</a x>" gives the end tag, then skips " x>".
    const std::string_view name = m_buf.Slice(nameStart, nameEnd);
    if (name.size() > kMaxElementNameBytes) {
        ErrorLongName(kLexEndTagTooLong, name);
    } else if (const std::int32_t code = LookupEndTagElement(name); code != kElemNone) {
        AddToken(kTokenEndTag, static_cast<std::size_t>(code));
    }
    return closed ? State::kContent : SkipTag();
}

// ---- text runs -----------------------------------------------------------------

HtmlLexerH::State HtmlLexerH::TextRun(int c) {
    // A blank plus the blanks and line breaks after it becomes one space. Line breaks alone become
    // one space only before a later character and are dropped at the run's start, so "a", two line
    // breaks, then "b" gives "a b". A run with nothing but spaces is dropped.
    LexerStringList& list = *m_texts;
    list.Begin();
    bool gap = false;      // a line break waits to be written as a space
    bool visible = false;  // the run holds a character other than a space
    for (;;) {
        switch (c) {
            case kClsLess:
                m_buf.StepBack();
                if (visible) {
                    AddToken(kTokenText, list.Commit());
                } else {
                    list.Discard();
                }
                return State::kContent;
            // A ">" inside text drops the whole run and reports it.
            case kClsGreater:
                return InvalidTextRun();
            case kClsEndOfText:
                list.Discard();
                return State::kFinish;
            case kClsBlank:
                list.Put(' ');
                gap = false;
                do {
                    c = m_buf.Read();
                } while (c == kClsBlank || c == kClsLineBreak);
                continue;
            case kClsLineBreak:
                if (list.PendingSize() > 0) gap = true;  // dropped at the start of the run
                break;
            default: {
                if (gap) {
                    list.Put(' ');
                    gap = false;
                }
                const std::string_view bytes = m_buf.CharBytes();
                if (bytes.size() == 1) {
                    list.Put(bytes[0]);
                } else {
                    list.Put(bytes.data(), bytes.size());
                }
                visible = true;
                break;
            }
        }
        c = m_buf.Read();
    }
}

HtmlLexerH::State HtmlLexerH::InvalidTextRun() {
    // The error text is the run so far plus ">", a long run cut to 28 bytes plus "..>". Everything
    // up to the next "<" is dropped: "a>b<" reports "a>" and keeps neither "a" nor "b".
    LexerStringList& list = *m_texts;
    if (m_recordErrors) {
        const std::string_view run = list.Pending();
        char text[kMaxErrorTextBytes];
        std::size_t n;
        if (run.size() >= kMaxErrorTextBytes) {
            std::memcpy(text, run.data(), 28);
            std::memcpy(text + 28, "..>", 3);
            n = 31;
        } else {
            std::memcpy(text, run.data(), run.size());
            text[run.size()] = '>';
            n = run.size() + 1;
        }
        Error(kLexMarkupInContent, std::string_view(text, n));
    }
    list.Discard();
    for (;;) {
        const int c = m_buf.Read();
        if (c == kClsLess) {
            m_buf.StepBack();
            return State::kContent;
        }
        if (c == kClsEndOfText) return State::kFinish;
    }
}

// ---- skipping --------------------------------------------------------------------

HtmlLexerH::State HtmlLexerH::SkipTag() {
    // A "<" inside a tag being skipped is reported and stepped back, so it starts the next tag.
    for (;;) {
        switch (m_buf.Read()) {
            case kClsGreater:
                return State::kContent;
            case kClsLess:
                Error(kLexSyntax, TagText());
                m_buf.StepBack();
                return State::kContent;
            case kClsEndOfText:
                return State::kFinish;
            default:
                continue;
        }
    }
}

// As SkipTag, but a "<" is not reported.
HtmlLexerH::State HtmlLexerH::SkipTagQuiet() {
    for (;;) {
        switch (m_buf.Read()) {
            case kClsGreater:
                return State::kContent;
            case kClsLess:
                m_buf.StepBack();
                return State::kContent;
            case kClsEndOfText:
                return State::kFinish;
            default:
                continue;
        }
    }
}

// A start tag whose first letter begins no known name: up to the next ">"
// outside quotes; a "<" inside quotes (an unclosed quote) ends it too.
HtmlLexerH::State HtmlLexerH::SkipUnknownStartTag() {
    // With title="a>b" inside the tag, the inner ">" is passed over.
    int quote = 0;
    for (;;) {
        const int c = m_buf.Read();
        if (c == kClsEndOfText) return State::kFinish;
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            } else if (c == kClsLess) {
                m_buf.StepBack();
                return State::kContent;
            }
        } else if (IsQuoteClass(c)) {
            quote = c;
        } else if (c == kClsGreater) {
            return State::kContent;
        }
    }
}

// An attribute that is not recorded, with its value: up to a blank or line
// break, or up to a ">" (stepped back over), passing over quoted text.
HtmlLexerH::State HtmlLexerH::SkipAttribute() {
    for (;;) {
        // A quoted part is passed whole, blanks included, e.g. onclick="f(a, b)"; a quote left
        // open runs to the end of the text.
        int c = m_buf.Read();
        switch (c) {
            case kClsBlank:
            case kClsLineBreak:
                return State::kAttributes;
            case kClsGreater:
                m_buf.StepBack();
                return State::kAttributes;
            case kClsApostrophe:
            case kClsQuote: {
                const int quote = c;
                do {
                    c = m_buf.Read();
                } while (c != quote && c != kClsEndOfText);
                if (c == kClsEndOfText) return State::kFinish;
                break;
            }
            case kClsEndOfText:
                return State::kFinish;
            default:
                break;
        }
    }
}

// The content of script and style: up to the first "</", then up to ">".
HtmlLexerH::State HtmlLexerH::SkipRaw() {
    for (;;) {
        // Any "</" ends the skip, whatever name follows: a script holding "</p>" ends at that ">".
        // Peek compares the raw byte, not its class.
        const int c = m_buf.Read();
        if (c == kClsEndOfText) return State::kFinish;
        if (c == kClsLess && m_buf.Peek() == '/') {
            m_buf.Read();
            for (;;) {
                const int d = m_buf.Read();
                if (d == kClsGreater) return State::kContent;
                if (d == kClsEndOfText) return State::kFinish;
            }
        }
    }
}

// The content of comment and xmp: up to "</name" followed by ">" or a blank.
HtmlLexerH::State HtmlLexerH::SkipUntil(std::string_view name) {
    for (;;) {
        int c = m_buf.Read();
        if (c == kClsEndOfText) return State::kFinish;
        if (c != kClsLess || m_buf.Peek() != '/') continue;
        m_buf.Read();
        // Pos is now just after the "/", at the first byte of the name.
        const std::size_t nameStart = m_buf.Pos();
        do {
            c = m_buf.Read();
        } while (c == kClsLetter);
        if (c == kClsEndOfText) return State::kFinish;
        // The name is compared ignoring case and must end there: "</comments>" does not match, and
        // in "</xmp</xmp>" the second "<" is stepped back and matched next.
        if (EqualsNoCase(m_buf.Slice(nameStart, m_buf.CharStart()), name)) {
            if (c == kClsGreater) return State::kContent;
            if (c == kClsBlank || c == kClsLineBreak) return SkipTagQuiet();
        }
        m_buf.StepBack();  // it may begin the real end
    }
}

// After "<!": a comment up to "-->" or "-- >", a section "<![" up to "]]>",
// anything else up to ">".
HtmlLexerH::State HtmlLexerH::MarkupDeclaration() {
    if (m_buf.Peek(0) == '-' && m_buf.Peek(1) == '-') {
        m_buf.Read();
        m_buf.Read();
        // hyphens counts the "-" just read; anything else resets it, so "<!-->" does not close,
        // and "<!-- a -- >" closes at the blank followed by ">".
        int hyphens = 0;
        for (;;) {
            switch (m_buf.Read()) {
                case kClsEndOfText:
                    return State::kFinish;
                case kClsHyphen:
                    ++hyphens;
                    continue;
                case kClsGreater:
                    if (hyphens >= 2) return State::kContent;
                    break;
                case kClsBlank:
                    if (hyphens >= 2 && m_buf.Peek() == '>') {
                        m_buf.Read();
                        return State::kContent;
                    }
                    break;
                default:
                    break;
            }
            hyphens = 0;
        }
    }
    // "<![CDATA[x]]>" ends at "]]>": two or more "]" right before ">" close it.
    if (m_buf.Peek(0) == '[') {
        m_buf.Read();
        int brackets = 0;
        for (;;) {
            switch (m_buf.Read()) {
                case kClsEndOfText:
                    return State::kFinish;
                case kClsRightBracket:
                    ++brackets;
                    continue;
                case kClsGreater:
                    if (brackets >= 2) return State::kContent;
                    break;
                default:
                    break;
            }
            brackets = 0;
        }
    }
    // Other declarations, such as a doctype, end at the first ">".
    for (;;) {
        switch (m_buf.Read()) {
            case kClsGreater:
                return State::kContent;
            case kClsEndOfText:
                return State::kFinish;
            default:
                continue;
        }
    }
}

// After "<?": up to "?>".
HtmlLexerH::State HtmlLexerH::ProcessingInstruction() {
    // Only "?>" ends it: in "<?a>b?>" the first ">" is passed over.
    bool question = false;
    for (;;) {
        const int c = m_buf.Read();
        if (c == kClsEndOfText) return State::kFinish;
        if (c == kClsGreater && question) return State::kContent;
        question = c == kClsQuestion;
    }
}

}  // namespace kestrel
