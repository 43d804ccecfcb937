#pragma once
// What the desktop opens for the program: web pages in the default browser,
// "mailto:" links in the mail program, local files in their viewer.

#include <QString>

namespace kestrel {

class Shell {
public:
    virtual ~Shell() = default;
    // Opens an http or https URL; anything else is refused (false).
    virtual bool OpenUrl(const QString& url) = 0;
    // Opens a "mailto:" link; anything else is refused (false).
    virtual bool OpenMail(const QString& mailtoUrl) = 0;
    // Opens a local file with the desktop's handler for its type.
    virtual bool OpenFile(const QString& path) = 0;
};

// True for an URL with the scheme http or https (any case) and a host.
bool IsWebUrl(const QString& url);
// True for an URL with the scheme mailto (any case).
bool IsMailtoUrl(const QString& url);

}  // namespace kestrel
