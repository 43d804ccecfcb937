#pragma once
// The user site: the one website whose owner runs the program. Every list
// document carries its own copy; a new document starts from the defaults.

#include <string>

namespace kestrel {

struct UserSite {
    // The default of the URL fields.
    static constexpr const char* kUrlDefault = "http://";

    std::string SiteName;                      // up to 64 bytes
    std::string SubTitle;                      // up to 128 bytes
    std::string UserName;                      // webmaster name, up to 64 bytes
    std::string SiteUrl = kUrlDefault;         // up to 255 bytes
    std::string MailAddress;                   // up to 128 bytes
    std::string WebMailUrl = kUrlDefault;      // up to 255 bytes
    std::string ContactFormUrl = kUrlDefault;  // BBS or contact form, up to 255 bytes
    std::string Banner1Url = kUrlDefault;
    std::string Banner2Url = kUrlDefault;
    std::string Banner3Url = kUrlDefault;
    std::string SummaryL;  // long description, up to 255 bytes
    std::string SummaryM;  // medium description, up to 192 bytes
    std::string SummaryS;  // short description, up to 128 bytes

    // Back to the defaults of a new document.
    void Reset() { *this = UserSite{}; }

    friend bool operator==(const UserSite&, const UserSite&) = default;
};

}  // namespace kestrel
