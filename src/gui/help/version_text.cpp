/*
 * Reports three version texts: the program's from the build-time macro, the running Qt library's,
 * and libcurl's, which is empty when curl supplies no version text.
 */
#include "gui/help/version_text.h"

#include <curl/curl.h>

#include <QtGlobal>

namespace kestrel {

QString ProgramVersion() {
    return QStringLiteral(KESTREL_VERSION);
}

QString QtVersionText() {
    return QString::fromLatin1(qVersion());
}

QString CurlVersionText() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info && info->version ? QString::fromLatin1(info->version) : QString();
}

}  // namespace kestrel
