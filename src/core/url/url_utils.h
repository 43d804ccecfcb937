#pragma once
// Stateless text functions on URLs (Shift_JIS byte strings, byte positions).
// Each yields a success flag with its text; on failure the text is whatever
// the rule names and callers may still use it.

#include <string_view>

#include "core/text/flag_text.h"

namespace kestrel {

FlagText CommonFuncs_GetRootForUrl(std::string_view url);
FlagText CommonFuncs_ChangeRelativeUrl(std::string_view base, std::string_view link);
FlagText CommonFuncs_ChangeFileNameForUrl(std::string_view url, std::string_view fileName);
bool CommonFuncs_IsFileNameForUrl(std::string_view url);
FlagText CommonFuncs_ConvertUrlWithReferenceAndEsc(std::string_view text);
bool CommonFuncs_CompareUrl(std::string_view a, std::string_view b);
bool CommonFuncs_IsOwnSiteLink(std::string_view siteUrl, std::string_view link);
FlagText GetUrlDirectory(std::string_view url);
bool CommonFuncs_HasUrlBody(std::string_view url);
bool CommonFuncs_IsDigitString(std::string_view text);

// An URL is not set when it is empty or "http://" in any case.
bool IsUrlUnset(std::string_view url);

// An address an embedded browser may open: "http://" or "https://" (any
// case) followed by a host. javascript:, file:, data: and the like are not.
bool IsBrowsableUrl(std::string_view url);

// Replaces character references and percent escapes by the bytes they stand
// for; the flag is false when any of them could not be decoded (the text is
// complete either way).
FlagText DecodeUrlReferences(std::string_view text);

}  // namespace kestrel
