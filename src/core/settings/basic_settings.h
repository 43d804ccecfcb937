#pragma once
// What belongs to the installation rather than to one list document: the
// custom export styles and the fixed documents (定型文). The program keeps
// one of these for its whole run and stores it in the basic-settings file.

#include <string>
#include <vector>

namespace kestrel {

// A user-defined export style (the four fixed styles are never stored).
struct CustomStyle {
    std::string Name;      // up to 32 bytes
    std::string Header;    // up to 4096 bytes
    std::string LinkCode;  // up to 4096 bytes
    std::string Footer;    // up to 4096 bytes

    friend bool operator==(const CustomStyle&, const CustomStyle&) = default;
};

// A fixed document: a template text for mails and BBS posts.
struct FixedDocument {
    bool AutoSignature = false;  // "署名を自動挿入する"
    std::string Title;           // up to 64 bytes
    std::string Subject;         // up to 128 bytes
    std::string Body;            // up to 32000 bytes

    friend bool operator==(const FixedDocument&, const FixedDocument&) = default;
};

struct BasicSettings {
    static constexpr int kMaxCustomStyles = 95;
    static constexpr int kMaxFixedDocuments = 99;

    std::vector<CustomStyle> CustomStyles;
    std::vector<FixedDocument> FixedDocuments;

    friend bool operator==(const BasicSettings&, const BasicSettings&) = default;
};

}  // namespace kestrel
