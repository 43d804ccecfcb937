#pragma once
// The parts of web addresses that the search-engine facts of a check need,
// read with libcurl's URL parser (RFC 3986): references resolved against a
// base, the robots.txt address of a site and the path and query of a page.
// Only http and https addresses are taken.

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// reference (absolute, or relative to base) as an absolute address; nullopt
// when base or the result is no http(s) address.
std::optional<std::string> ResolveUrlReference(std::string_view base, std::string_view reference);

// url as the parser writes it back (scheme and host lowered, an empty path
// made "/", no fragment): two addresses of one page compare equal. nullopt
// when it is no http(s) address.
std::optional<std::string> NormalisedUrl(std::string_view url);

// "scheme://host[:port]/robots.txt" of the site of url (the port only when
// url names one); nullopt when url is no http(s) address.
std::optional<std::string> RobotsTxtUrlOf(std::string_view url);

// The path and query of url as written ("/a/b?x=1"; "/" for an empty path);
// nullopt when url is no http(s) address.
std::optional<std::string> PathAndQueryOf(std::string_view url);

}  // namespace kestrel
