#pragma once
// One page loaded in an off-the-record Qt WebEngine profile without a view:
// its scripts run, and once the document has stopped changing its DOM is
// taken as HTML. Nothing of the page is kept: no disk cache, no cookies, no
// storage; no plug-ins, no GPU, no window.
//
//     DomSnapshot snapshot(url, options);
//     connect(&snapshot, &DomSnapshot::Finished, ...);  // outcome, html
//     snapshot.Start();

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <memory>

#include "core/net/address_class.h"

class QWebEnginePage;
class QWebEngineProfile;

namespace kestrel {

class RequestGuard;

enum class SnapshotOutcome {
    kTaken,       // html holds the document
    kLoadFailed,  // the page could not be loaded
    kTimedOut,    // the cap passed before the document was taken
};

struct SnapshotOptions {
    int capMs = 15000;  // the whole render, from Start
    // The document counts as finished when the page has no short timer or
    // request pending and the document has not changed for this long after
    // the load, or at the latest settleLimitMs after the load.
    int quietMs = 500;
    int settleLimitMs = 5000;
    AddressClassifier isInternalAddress = IsInternalAddress;
};

class DomSnapshot final : public QObject {
    Q_OBJECT
public:
    DomSnapshot(const QUrl& url, SnapshotOptions options, QObject* parent = nullptr);
    ~DomSnapshot() override;

    void Start();

signals:
    void Finished(kestrel::SnapshotOutcome outcome, const QString& html);

private:
    void OnLoadFinished(bool ok);
    void Poll();
    void Take();
    void Finish(SnapshotOutcome outcome, const QString& html = {});

    QUrl m_url;
    SnapshotOptions m_options;
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<QWebEnginePage> m_page;
    RequestGuard* m_guard = nullptr;
    QTimer m_cap;
    QTimer m_poll;
    QElapsedTimer m_sinceLoad;
    QElapsedTimer m_sinceChange;
    double m_mutations = -1;
    double m_pending = 0;  // timers and requests of the page still to come
    bool m_loaded = false;
    bool m_taking = false;
    bool m_done = false;
};

}  // namespace kestrel
