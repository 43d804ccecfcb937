/*
 * Registers the memo mirror as the log's listener, so every later log change reaches the memo.
 */
#include "gui/linkcheck/link_check_services.h"

namespace kestrel {

LinkCheckServices::LinkCheckServices(QPlainTextEdit* memo, QObject* parent)
    : QObject(parent), m_mirror(memo), m_net(std::make_unique<Internet>()) {
    setObjectName(QStringLiteral("LinkCheckServices"));
    m_log.SetListener(&m_mirror);
}

}  // namespace kestrel
