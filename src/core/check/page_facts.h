#pragma once
// What a partner's page tells search engines besides its links: the address
// of its canonical copy (a link element in the page or an HTTP Link header)
// and the text of the anchor that links back. Read from the page's
// Shift_JIS text; the results are UTF-8.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// The href of the first <link> whose rel holds "canonical" (any case) before
// the page's body, as written: blanks and line breaks dropped, character
// references decoded, UTF-8. nullopt when there is none (or its href is
// empty).
std::optional<std::string> CanonicalHrefInPage(std::string_view page);

// The target of the first value of a Link header (several joined by commas)
// whose rel holds "canonical": `<https://example.com/a>; rel="canonical"`.
std::optional<std::string> CanonicalInLinkHeader(std::string_view header);

// The canonical address of a page: the page's own link element, else the
// Link header's, resolved against the page's final address (a reference that
// cannot be resolved is kept as written); empty when neither names one.
std::string CanonicalUrlOf(std::string_view page, std::string_view linkHeader,
                           std::string_view finalUrl);

// The canonical address names another page than finalUrl (both compared as
// NormalisedUrl; empty canonical: no).
bool CanonicalDiffers(std::string_view canonicalUrl, std::string_view finalUrl);

inline constexpr std::size_t kAnchorTextMaxChars = 200;

// The text of the anchor whose content begins at page[textStart], up to its
// </a> (or the next anchor): tags left out (<br> is a blank), character
// references decoded, UTF-8, every run of white space one blank, trimmed, at
// most kAnchorTextMaxChars characters.
std::string AnchorTextAt(std::string_view page, std::size_t textStart);

}  // namespace kestrel
