#pragma once
// What the link check tells about each partner beyond the result line: every
// page it tokenised (the partner's page, then the frame or inline-frame pages
// it followed) and the end of the partner's check with the fetch result of
// the partner's page. The check history and the follow flags listen here.

#include <string_view>

#include "core/html/lexer_string_list.h"
#include "core/html/lexer_tokens.h"

namespace kestrel {

class Internet;

// One tokenised page; valid during the call only.
struct AnalysedPage {
    const Internet& net;  // the response (status, headers) and DocumentBuffer
    std::string_view document;
    const LexerTokenList& tokens;
    const LexerStringList& urls;
    const LexerStringList& values;
};

class PartnerCheckListener {
public:
    virtual ~PartnerCheckListener() = default;
    virtual void OnPageAnalysed(const AnalysedPage& /*page*/) {}
    // The check of grid row `row` is over (its result line is in the log);
    // readCode is the ReadResult of the partner's page, 0 when the check
    // failed before it was known.
    virtual void OnPartnerChecked(int /*row*/, int /*readCode*/) {}
};

}  // namespace kestrel
