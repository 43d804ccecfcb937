#pragma once
// The versions the version box shows: the program's, Qt's and libcurl's.

#include <QString>

namespace kestrel {

QString ProgramVersion();
QString QtVersionText();
QString CurlVersionText();

}  // namespace kestrel
