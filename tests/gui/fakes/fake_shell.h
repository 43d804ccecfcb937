#pragma once
// A shell that records what it was asked to open and opens nothing. It
// refuses what the real shell refuses (non-web URLs, non-mailto links).

#include <QStringList>

#include "gui/util/shell.h"

namespace kestrel::test {

class FakeShell final : public Shell {
public:
    bool OpenUrl(const QString& url) override {
        if (!IsWebUrl(url)) return false;
        m_urls.append(url);
        return m_result;
    }
    bool OpenMail(const QString& mailtoUrl) override {
        if (!IsMailtoUrl(mailtoUrl)) return false;
        m_mails.append(mailtoUrl);
        return m_result;
    }
    bool OpenFile(const QString& path) override {
        m_files.append(path);
        return m_result;
    }

    // What the opens report (true: the desktop opened it).
    void SetResult(bool result) { m_result = result; }
    const QStringList& Urls() const { return m_urls; }
    const QStringList& Mails() const { return m_mails; }
    const QStringList& Files() const { return m_files; }

private:
    bool m_result = true;
    QStringList m_urls;
    QStringList m_mails;
    QStringList m_files;
};

}  // namespace kestrel::test
