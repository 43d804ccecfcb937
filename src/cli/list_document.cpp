#include "cli/list_document.h"

#include <cstdio>
#include <string>

namespace kestrel::cli {

bool ListDocument::Read(const char* path) {
    const VadodedizDocumentParts parts{Store, Settings, InsertBoxes, Site};
    const DocumentResult result = ReadVadodedizDocument(path, parts, &Credentials);
    if (result == DocumentResult::kOk) return true;
    std::fprintf(stderr, "kestrel-cli: cannot read %s: %s\n", VadodedizDocumentPath(path).c_str(),
                 std::string(DocumentResultText(result)).c_str());
    return false;
}

}  // namespace kestrel::cli
