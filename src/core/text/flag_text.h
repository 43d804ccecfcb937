#pragma once
#include <string>

namespace kestrel {

// A text together with a success flag. Many rules yield a usable text even
// when they fail (the caller decides whether to use it), so the two travel
// together.
struct FlagText {
    bool ok = false;
    std::string text;

    friend bool operator==(const FlagText&, const FlagText&) = default;
};

}  // namespace kestrel
