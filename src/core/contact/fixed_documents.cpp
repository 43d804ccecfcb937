/*
 * Keeps the fixed-document list as a plain vector in which a document's position is its identity.
 * Registering overwrites by title or appends, and deleting shifts later documents down one place.
 * The choice list puts the none item at index 0, so item k names document k - 1, the mapping
 * FillFixedDocument relies on. AppendSignature joins a body and the signature lines with CR LF.
 */
#include "core/contact/fixed_documents.h"

namespace kestrel {
namespace {
constexpr const char* kNoneChoice = "\x82\xc8\x82\xb5";  // "なし"
}

RegisterOutcome RegisterFixedDocument(std::vector<FixedDocument>& documents, std::string_view title,
                                      std::string_view selectedText, std::string_view subject,
                                      std::string_view body, bool autoSignature) {
    // An existing title is matched before any other check, so overwriting works even when the list
    // is full; the stored title is left as it was.
    const int found = FindFixedDocument(documents, title);
    if (found >= 0) {
        FixedDocument& document = documents[static_cast<std::size_t>(found)];
        document.Subject = subject;
        document.Body = body;
        document.AutoSignature = autoSignature;
        return {RegisterResult::kOverwritten, found};
    }
    // An empty title never names a new document.
    if (title.empty() || title == selectedText) return {RegisterResult::kNoTitle, -1};
    // The limit is checked only for new documents, since an overwrite has already returned above.
    if (documents.size() >= BasicSettings::kMaxFixedDocuments) {
        return {RegisterResult::kListFull, -1};
    }
    documents.push_back(
        FixedDocument{autoSignature, std::string(title), std::string(subject), std::string(body)});
    // The new document is last, so its index is the size minus one.
    return {RegisterResult::kCreated, static_cast<int>(documents.size()) - 1};
}

bool DeleteFixedDocument(std::vector<FixedDocument>& documents, int index) {
    if (index < 0 || index >= static_cast<int>(documents.size())) return false;
    // Every document after index moves down one place, so any index a caller holds for those
    // documents now names the next one.
    documents.erase(documents.begin() + index);
    return true;
}

int FindFixedDocument(const std::vector<FixedDocument>& documents, std::string_view title) {
    for (std::size_t i = 0; i < documents.size(); ++i) {
        if (documents[i].Title == title) return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::string> FixedDocumentChoices(const std::vector<FixedDocument>& documents) {
    std::vector<std::string> choices;
    choices.reserve(documents.size() + 1);
    choices.emplace_back(kNoneChoice);
    for (const FixedDocument& document : documents) choices.push_back(document.Title);
    return choices;
}

void AppendSignature(std::string& body, const std::vector<std::string>& signatureLines) {
    // Line by line: the body's lines (a final line break ends the last line
    // rather than starting an empty one), one empty line, the signature's lines.
    if (body.ends_with("\r\n")) body.resize(body.size() - 2);
    // Example: "abc\r\n" with lines "x" and "y" becomes "abc\r\n\r\nx\r\ny". Only one final CR LF
    // is dropped, and an empty body gets no break of its own, so the result starts with the empty
    // line.
    if (!body.empty()) body += "\r\n";
    for (const std::string& line : signatureLines) {
        body += "\r\n";
        body += line;
    }
}

}  // namespace kestrel
