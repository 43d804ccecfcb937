#pragma once
// Where the user manual is. An installed program finds it in the share folder
// beside its bin folder (/usr/bin/kestrel: /usr/share/kestrel/manual); a
// program in the build tree finds the copy the build puts beside it.

#include <QString>
#include <QStringList>

namespace kestrel {

// The manual's start pages to try, in order.
QStringList ManualCandidates(const QString& programDir);

// The first candidate that is a file; empty when there is none.
QString FindManual(const QString& programDir);

}  // namespace kestrel
