/*
 * Resets a document's settings to their defaults, carrying the work directory across the
 * reassignment.
 */
#include "core/settings/document_settings.h"

#include <utility>

namespace kestrel {

void DocumentSettings::Reset() {
    std::string workDirectory = std::move(WorkDirectory);
    *this = DocumentSettings{};
    WorkDirectory = std::move(workDirectory);
}

}  // namespace kestrel
