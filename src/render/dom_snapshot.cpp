/*
 * Loads one URL in a private, viewless Qt WebEngine page and hands back its serialised DOM once
 * the page looks settled. Start arms the overall cap and loads the page. The first successful load
 * starts a 100 ms poll that reads two injected counters: mutations of the document and the page's
 * pending short timers and requests. Any activity restarts the quiet clock. After quietMs of
 * quiet, or settleLimitMs after the load, Take serialises the document, and Finish emits Finished
 * once, whatever ends the run.
 */
#include "render/dom_snapshot.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "render/request_guard.h"

namespace kestrel {
namespace {

// Counts the changes of the document in a world of its own, which the
// page's scripts neither see nor can disturb.
constexpr char kCountMutations[] = R"js(
(function () {
  window.__kestrelMutations = 0;
  new MutationObserver(function (list) { window.__kestrelMutations += list.length; })
    .observe(document, {childList: true, subtree: true, attributes: true, characterData: true});
})();
)js";

// Counts, in the page's own world, the work that is still to come and may
// change the document: timers of up to three seconds, fetch() and
// XMLHttpRequest calls under way. Only read to know when to take the
// document; a page that spoils it merely waits for the settle limit.
constexpr char kCountPending[] = R"js(
(function () {
  var pending = 0;
  var timers = new Set();
  var setTimer = window.setTimeout, clearTimer = window.clearTimeout;
  window.setTimeout = function (handler, delay) {
    if (typeof handler !== 'function' || delay > 3000)
      return setTimer.apply(window, arguments);
    var args = Array.prototype.slice.call(arguments, 2);
    var id = setTimer.call(window, function () {
      if (timers.delete(id)) pending--;
      return handler.apply(this, args);
    }, delay);
    timers.add(id);
    pending++;
    return id;
  };
  window.clearTimeout = function (id) {
    if (timers.delete(id)) pending--;
    return clearTimer.call(window, id);
  };
  var fetchIt = window.fetch;
  if (fetchIt) {
    window.fetch = function () {
      pending++;
      var done = function () { pending--; };
      var p = fetchIt.apply(this, arguments);
      p.then(done, done);
      return p;
    };
  }
  var send = XMLHttpRequest.prototype.send;
  XMLHttpRequest.prototype.send = function () {
    pending++;
    this.addEventListener('loadend', function () { pending--; });
    return send.apply(this, arguments);
  };
  window.__kestrelPending = function () { return pending; };
})();
)js";

constexpr char kReadMutations[] = "window.__kestrelMutations";
// The page's own world can replace or remove the function, so its absence reads as no pending
// work.
constexpr char kReadPending[] =
    "typeof window.__kestrelPending === 'function' ? window.__kestrelPending() : 0";
// Run in the application world, which shares the page's DOM but not the page's script overrides;
// gives an empty string when there is no root element.
constexpr char kSerialise[] = "document.documentElement ? document.documentElement.outerHTML : ''";

constexpr int kPollMs = 100;

}  // namespace

DomSnapshot::DomSnapshot(const QUrl& url, SnapshotOptions options, QObject* parent)
    : QObject(parent), m_url(url), m_options(std::move(options)) {
    // A profile without a storage name is off the record: cache, cookies and
    // storage live in memory and go with it.
    m_profile = std::make_unique<QWebEngineProfile>();
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    // Parented to this object; it is built from the target URL and the address rule in the
    // options.
    m_guard = new RequestGuard(url, m_options.isInternalAddress, this);
    m_profile->setUrlRequestInterceptor(m_guard);

    QWebEngineSettings* s = m_profile->settings();
    // Scripts stay on because the document they build is the point. The other attributes set here
    // turn features off, or make media playback wait for a user gesture.
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadImages, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    s->setAttribute(QWebEngineSettings::WebGLEnabled, false);
    s->setAttribute(QWebEngineSettings::Accelerated2dCanvasEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);

    QWebEngineScript counter;
    counter.setName(QStringLiteral("kestrel-mutations"));
    counter.setSourceCode(QString::fromLatin1(kCountMutations));
    // Injected at document creation, so the observer is in place before any of the page's scripts
    // change the document.
    counter.setInjectionPoint(QWebEngineScript::DocumentCreation);
    counter.setWorldId(QWebEngineScript::ApplicationWorld);
    counter.setRunsOnSubFrames(false);
    m_profile->scripts()->insert(counter);
    QWebEngineScript pending;
    pending.setName(QStringLiteral("kestrel-pending"));
    pending.setSourceCode(QString::fromLatin1(kCountPending));
    pending.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // This runs in the main world, because only there do the wrapped setTimeout, fetch and
    // XMLHttpRequest replace the ones the page's own scripts call. Sub-frames are not counted.
    pending.setWorldId(QWebEngineScript::MainWorld);
    pending.setRunsOnSubFrames(false);
    m_profile->scripts()->insert(pending);

    m_page = std::make_unique<QWebEnginePage>(m_profile.get());
    // A page without a view counts as hidden, and the engine slows the
    // timers of hidden pages down; this one has no window to show.
    m_page->setVisible(true);
    connect(m_page.get(), &QWebEnginePage::loadFinished, this, &DomSnapshot::OnLoadFinished);
    // Permission requests (notifications, location, ...) are never granted.
    connect(m_page.get(), &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                m_page->setFeaturePermission(origin, feature,
                                             QWebEnginePage::PermissionDeniedByUser);
            });

    m_cap.setSingleShot(true);
    // The cap ends the run as timed out in whatever phase it is.
    connect(&m_cap, &QTimer::timeout, this, [this] { Finish(SnapshotOutcome::kTimedOut); });
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &DomSnapshot::Poll);
}

DomSnapshot::~DomSnapshot() {
    // The page goes before its profile.
    m_page.reset();
}

void DomSnapshot::Start() {
    m_cap.start(m_options.capMs);
    m_page->load(m_url);
}

void DomSnapshot::OnLoadFinished(bool ok) {
    // Only the first successful load starts polling. Later loadFinished signals are ignored, a
    // failure after a success included.
    if (m_done || m_loaded) return;
    if (!ok) {
        Finish(SnapshotOutcome::kLoadFailed);
        return;
    }
    m_loaded = true;
    m_sinceLoad.start();
    m_sinceChange.start();
    m_poll.start();
}

void DomSnapshot::Poll() {
    if (m_done || m_taking) return;
    // Checked before the counters are read: once settleLimitMs has passed since the load, the
    // document is taken even if the page is still busy.
    if (m_sinceLoad.elapsed() >= m_options.settleLimitMs) {
        Take();
        return;
    }
    // Both reads are asynchronous; the mutation callback uses whichever pending count arrived
    // last.
    m_page->runJavaScript(QString::fromLatin1(kReadPending), QWebEngineScript::MainWorld,
                          [this](const QVariant& pending) {
                              if (m_done || m_taking) return;
                              m_pending = pending.toDouble();
                          });
    m_page->runJavaScript(QString::fromLatin1(kReadMutations), QWebEngineScript::ApplicationWorld,
                          [this](const QVariant& value) {
                              if (m_done || m_taking) return;
                              const double count = value.toDouble();
                              // m_mutations starts at -1, so the first reading always counts as a
                              // change. E.g. with quietMs 500 and polls every 100 ms, a page that
                              // stops changing is taken about five polls after the last change
                              // seen.
                              if (count != m_mutations || m_pending > 0) {
                                  m_mutations = count;
                                  m_sinceChange.start();
                              } else if (m_sinceChange.elapsed() >= m_options.quietMs) {
                                  Take();
                              }
                          });
}

void DomSnapshot::Take() {
    // m_taking makes later polls and any counter callbacks still on their way do nothing, so Take
    // runs only once.
    m_taking = true;
    m_poll.stop();
    m_page->runJavaScript(
        QString::fromLatin1(kSerialise), QWebEngineScript::ApplicationWorld,
        [this](const QVariant& value) { Finish(SnapshotOutcome::kTaken, value.toString()); });
}

void DomSnapshot::Finish(SnapshotOutcome outcome, const QString& html) {
    // Keeps the emission to a single one.
    if (m_done) return;
    m_done = true;
    m_cap.stop();
    m_poll.stop();
    emit Finished(outcome, html);
}

}  // namespace kestrel
