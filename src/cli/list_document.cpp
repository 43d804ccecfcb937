/*
 * Wraps opening, saving and the writability check of a VadodedizList for the commands. Each helper
 * turns a failure into one "kestrel-cli: " line on stderr and returns false, leaving the exit code
 * to its caller. The reason is the result's text followed by the outcome's own reason in
 * parentheses, when there is one.
 */
#include "cli/list_document.h"

#include <cstdio>
#include <optional>
#include <string>

#include "core/document/vadodediz_list.h"
#include "core/util/atomic_file.h"

namespace kestrel::cli {

bool OpenListDocument(VadodedizList& list, const std::filesystem::path& path) {
    const DocumentOutcome outcome = list.Open(path);
    if (outcome.Ok()) return true;
    std::string reason(DocumentResultText(outcome.Result));
    if (!outcome.Reason.empty()) reason += " (" + outcome.Reason + ")";
    std::fprintf(stderr, "kestrel-cli: cannot read %s: %s\n", outcome.File.c_str(), reason.c_str());
    // The backup hint is printed only when such a file is found beside path, after the read error
    // itself.
    if (const std::optional<std::filesystem::path> backup = LeftOverDocumentBackup(path)) {
        std::fprintf(stderr,
                     "kestrel-cli: %s beside it may hold the document from an interrupted save\n",
                     backup->c_str());
    }
    return false;
}

bool SaveListDocument(VadodedizList& list) {
    const DocumentOutcome outcome = list.Save();
    if (outcome.Ok()) return true;
    std::string reason(DocumentResultText(outcome.Result));
    if (!outcome.Reason.empty()) reason += " (" + outcome.Reason + ")";
    std::fprintf(stderr, "kestrel-cli: cannot write %s: %s; the old document is unchanged\n",
                 outcome.File.c_str(), reason.c_str());
    return false;
}

bool CheckListDocumentWritable(const VadodedizList& list, std::string_view hint) {
    // Checks the same file a save would replace. An empty refusal means it may be replaced;
    // otherwise the line reads, for example, "cannot write F: R; nothing was done (H)".
    const std::filesystem::path file = VadodedizDocumentPath(list.Path());
    const std::string refusal = ReplaceRefusal(file);
    if (refusal.empty()) return true;
    std::string text = "cannot write " + file.string() + ": " + refusal + "; nothing was done";
    if (!hint.empty()) text += " (" + std::string(hint) + ")";
    std::fprintf(stderr, "kestrel-cli: %s\n", text.c_str());
    return false;
}

}  // namespace kestrel::cli
