/*
 * Decides, for each request a rendered page makes, whether it may go out. The constructor
 * classifies the page's own host once. interceptRequest then lets data and blob through and blocks
 * every other non-http scheme. When the page itself is not internal, it also blocks hosts that
 * HostIsInternal finds internal, counting every block. HostIsInternal caches each host's verdict,
 * so a name goes through the blocking lookup at most once per guard.
 */
#include "render/request_guard.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QUrl>
#include <utility>

namespace kestrel {

RequestGuard::RequestGuard(const QUrl& page, AddressClassifier classify, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), m_classify(std::move(classify)) {
    m_originInternal = HostIsInternal(page.host());
}

bool RequestGuard::HostIsInternal(const QString& host) {
    const auto known = m_hosts.constFind(host);
    if (known != m_hosts.constEnd()) return *known;
    QList<QHostAddress> addresses;
    QHostAddress literal;
    if (literal.setAddress(host)) {
        addresses.append(literal);
    } else {
        addresses = QHostInfo::fromName(host).addresses();
    }
    bool internal = false;
    for (const QHostAddress& address : addresses) {
        bool ok = false;
        // An IPv4-mapped IPv6 address is classified in its IPv4 form, so it is judged like the
        // plain IPv4 address; other IPv6 addresses keep their own text.
        const QHostAddress v4(address.toIPv4Address(&ok));
        const QString text = ok ? v4.toString() : address.toString();
        if (m_classify(text.toStdString())) internal = true;
    }
    m_hosts.insert(host, internal);
    return internal;
}

void RequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("data") || scheme == QLatin1String("blob")) return;
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        ++m_refused;
        info.block(true);
        return;
    }
    if (!m_originInternal && HostIsInternal(url.host())) {
        ++m_refused;
        info.block(true);
    }
}

}  // namespace kestrel
