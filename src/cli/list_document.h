#pragma once
// Opening and saving the list document for a command, with the one-line
// messages on stderr.

#include <filesystem>

namespace kestrel {
class VadodedizList;
}

namespace kestrel::cli {

// Opens the document at path; on failure prints why (and names a backup an
// interrupted save left beside it) and returns false.
bool OpenListDocument(VadodedizList& list, const std::filesystem::path& path);

// Saves the document to its path; on failure prints which file and why and
// returns false. The old document is then untouched.
bool SaveListDocument(VadodedizList& list);

}  // namespace kestrel::cli
