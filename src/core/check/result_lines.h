#pragma once
// The pieces of the link check's result lines that depend only on values.

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel {

// Engine_GetBeforeLinkStateString for a link state: "[ 新規 ]⇒" ... and
// "[      ]⇒" for -1 or any unknown state.
const std::string& BeforeLinkStateLabel(std::int32_t linkState);

// Engine_GetEntryIdString for an entry ID: "(" + id + ") ".
std::string EntryIdText(std::string_view entryId);

// The same two, recording their function ids as the engine's steps do.
std::string Engine_GetBeforeLinkStateString(std::int32_t linkState);
std::string Engine_GetEntryIdString(std::string_view entryId);

// Engine_PrepareTenkenDisplayString: the code in a 28-byte column, ": ", the
// middle text, and the name in a 60-byte column (a longer name becomes its
// first 56 bytes and " ..."). Cuts count bytes.
std::string Engine_PrepareTenkenDisplayString(std::string_view code, std::string_view middle,
                                              std::string_view name);

// The label of a text shown in the progress window: a text longer than 48
// bytes becomes its first 45 bytes and "...".
std::string ProgressLabelText(std::string_view text);

}  // namespace kestrel
