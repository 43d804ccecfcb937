#pragma once
// A list document read for a command that only looks at it (no keyring:
// passwords stay in memory and are never used).

#include "core/document/vadodediz_document.h"
#include "core/list/grid_rows.h"

namespace kestrel::cli {

struct ListDocument {
    VadodedizDataSource Store;
    DocumentSettings Settings;
    InsertBoxList InsertBoxes;
    UserSite Site;
    MemoryCredentialStore Credentials;
    VadodedizGridRows Rows{Store};

    // Reads path; on failure prints "kestrel-cli: cannot read PATH: REASON"
    // to stderr and returns false.
    bool Read(const char* path);
};

}  // namespace kestrel::cli
