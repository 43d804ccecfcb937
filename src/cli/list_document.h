#pragma once
// Opening and saving the list document for a command, with the one-line
// messages on stderr.

#include <filesystem>
#include <string_view>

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

// Whether the document's file may be replaced (core/util/atomic_file.h,
// ReplaceRefusal); when not, prints which file and why (and hint, when not
// empty) and returns false.
bool CheckListDocumentWritable(const VadodedizList& list, std::string_view hint = {});

}  // namespace kestrel::cli
