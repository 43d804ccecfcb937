/*
 * Keeps the id of the traced function entered last in one process-wide atomic and maps ids to
 * names through a table built from the same list as the FunctionId enum, so entry i names id i.
 */
#include "core/util/function_id.h"

#include <atomic>

namespace kestrel {
namespace {

// The download worker may record ids too, so the id is atomic.
std::atomic<int> g_currentFunctionId{0};

constexpr std::array<std::string_view, kFunctionNameCount> kNames = {
#define KESTREL_FUNCTION_ID(name, text) text,
#include "core/util/function_ids.inc"
#undef KESTREL_FUNCTION_ID
};
static_assert(kNames.back() == "END", "the function-id list ends with END");
static_assert(kNames.front().empty(), "id 0 names no function");

}  // namespace

const std::array<std::string_view, kFunctionNameCount>& FunctionNameTable() { return kNames; }

void SetCurrentFunctionId(int id) { g_currentFunctionId.store(id, std::memory_order_relaxed); }

int CurrentFunctionId() { return g_currentFunctionId.load(std::memory_order_relaxed); }

std::string_view CurrentFunctionName() {
    const int id = CurrentFunctionId();
    // An id of 0 or below, or of kFunctionNameCount or above, gives an empty name rather than
    // indexing past the table.
    return (id > 0 && id < kFunctionNameCount) ? kNames[static_cast<std::size_t>(id)] : std::string_view();
}

}  // namespace kestrel
