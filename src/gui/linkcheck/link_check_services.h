#pragma once
// What the main window's link check works with besides the grid and the user
// site: the result log mirrored into the result memo, the program's Internet
// object and the clock for the completion dates. Tests replace the Internet
// object (short time limits, a connectivity probe of their own), the clock
// and the desktop notifier.

#include <QObject>

#include <functional>
#include <memory>

#include "core/check/check_date.h"
#include "core/check/result_log.h"
#include "core/net/internet.h"
#include "gui/linkcheck/change_notification.h"
#include "gui/linkcheck/result_memo_mirror.h"

class QPlainTextEdit;

namespace kestrel {

class LinkCheckServices final : public QObject {
    Q_OBJECT
public:
    LinkCheckServices(QPlainTextEdit* memo, QObject* parent);

    ResultLog& Log() { return m_log; }
    Internet& Net() { return *m_net; }
    void SetInternet(std::unique_ptr<Internet> net) { m_net = std::move(net); }

    const DateClock& Clock() const { return m_clock; }
    void SetClock(DateClock clock) { m_clock = std::move(clock); }

    // Whether the program is minimised; empty: the main window's state.
    const std::function<bool()>& MinimisedQuery() const { return m_minimisedQuery; }
    void SetMinimisedQuery(std::function<bool()> query) { m_minimisedQuery = std::move(query); }

    // Shows the notification after a run whose partners changed (default:
    // SendDesktopNotification).
    using Notifier = std::function<void(const ChangeNotification&)>;
    const Notifier& Notify() const { return m_notify; }
    void SetNotifier(Notifier notify) { m_notify = std::move(notify); }

private:
    ResultMemoMirror m_mirror;
    ResultLog m_log;
    std::unique_ptr<Internet> m_net;
    DateClock m_clock;
    std::function<bool()> m_minimisedQuery;
    Notifier m_notify = [](const ChangeNotification& n) { SendDesktopNotification(n); };
};

}  // namespace kestrel
