#pragma once
// The rule every request of a rendered page passes: only http and https
// leave the program (data: and blob: stay inside the page), and a page that
// was opened on a public address may not reach an internal one (loopback,
// private, link-local; core/net/address_class.h), neither by a redirect nor
// by anything its scripts, frames or images ask for. The page's own address
// decides as in the page fetcher: a partner whose own address is internal
// (an intranet site) may be rendered with everything it loads.
//
// Host names are resolved here to learn their addresses; a name that does
// not resolve is let through (the page's own request then fails as well).

#include <QHash>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include "core/net/address_class.h"

namespace kestrel {

class RequestGuard final : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    // page: the address the renderer opens.
    RequestGuard(const QUrl& page, AddressClassifier classify, QObject* parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    // The number of requests refused so far.
    int Refused() const { return m_refused; }

private:
    // True when any address the host resolves to is internal.
    bool HostIsInternal(const QString& host);

    AddressClassifier m_classify;
    bool m_originInternal = false;
    QHash<QString, bool> m_hosts;  // host -> internal
    int m_refused = 0;
};

}  // namespace kestrel
