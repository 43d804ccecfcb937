#pragma once
// The fixed-document list (定型文): registering and deleting documents, and
// filling a message (subject and body) from a window's choice list.

#include <string>
#include <string_view>
#include <vector>

#include "core/settings/basic_settings.h"

namespace kestrel {

enum class RegisterResult : int {
    kOverwritten = 0,  // "上書き設定しました。"
    kCreated = 1,      // "新しい定型文を作成しました。"
    kListFull = 2,     // "これ以上登録できません！" (information box)
    kNoTitle = 3,      // "タイトルを選択して下さい！"
};

struct RegisterOutcome {
    RegisterResult Result = RegisterResult::kNoTitle;
    int Index = -1;  // the document written (overwritten or created); -1 when none
};

// Registers the fields under title: overwrites the first document with that
// title; else, when title differs from selectedText (the text of the selected
// title, empty when none), appends a new document; else refuses.
RegisterOutcome RegisterFixedDocument(std::vector<FixedDocument>& documents, std::string_view title,
                                      std::string_view selectedText, std::string_view subject,
                                      std::string_view body, bool autoSignature);

// Removes document index; false when index is out of range.
bool DeleteFixedDocument(std::vector<FixedDocument>& documents, int index);

// The index of the first document titled title, or -1.
int FindFixedDocument(const std::vector<FixedDocument>& documents, std::string_view title);

// A choice list's items: "なし" followed by every title in list order.
std::vector<std::string> FixedDocumentChoices(const std::vector<FixedDocument>& documents);

struct FilledMessage {
    std::string Subject;
    std::string Body;  // lines joined by CR LF
};

// Item choice of a choice list: 0 (or out of range) gives an empty message;
// k >= 1 gives document k - 1's subject and its body passed through convert
// (the body as it stands when convert is empty), followed, when the
// document's flag is on, by one empty line and the signature lines.
template <typename Convert>
FilledMessage FillFixedDocument(const std::vector<FixedDocument>& documents, int choice,
                                const std::vector<std::string>& signatureLines, Convert&& convert);

// Appends the signature as the flag asks: an empty line, then its lines.
void AppendSignature(std::string& body, const std::vector<std::string>& signatureLines);

template <typename Convert>
FilledMessage FillFixedDocument(const std::vector<FixedDocument>& documents, int choice,
                                const std::vector<std::string>& signatureLines, Convert&& convert) {
    FilledMessage message;
    if (choice < 1 || choice > static_cast<int>(documents.size())) return message;
    const FixedDocument& document = documents[static_cast<std::size_t>(choice - 1)];
    message.Subject = document.Subject;
    message.Body = convert(std::string_view(document.Body));
    if (document.AutoSignature) AppendSignature(message.Body, signatureLines);
    return message;
}

}  // namespace kestrel
