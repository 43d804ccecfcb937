#pragma once
// The current function id: every traced function records its id on entry
// (it is never restored), so that the error report can name the function
// entered last. Ids index the name table; 0 is none, 130 the "END" sentinel.

#include <array>
#include <string_view>

namespace kestrel {

enum FunctionId : int {
#define KESTREL_FUNCTION_ID(name, text) kFn##name,
#include "core/util/function_ids.inc"
#undef KESTREL_FUNCTION_ID
};

inline constexpr int kFunctionNameCount = kFnEnd + 1;
static_assert(kFnEnd == 130, "the function-id list ends with END at 130");

// The name of every id; entry 0 is empty, entry 130 is "END".
const std::array<std::string_view, kFunctionNameCount>& FunctionNameTable();

void SetCurrentFunctionId(int id);
int CurrentFunctionId();
// The name of the id set last (empty for none or an unknown id).
std::string_view CurrentFunctionName();

}  // namespace kestrel
