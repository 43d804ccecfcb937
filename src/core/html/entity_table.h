#pragma once
// The character entity references of HTML 4.01 (Latin-1, symbols and special
// characters): 252 names, each with its Unicode code point.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kestrel {

struct EntityEntry {
    std::string_view name;
    std::uint32_t codePoint;
};

// The whole table, sorted by name byte-wise.
std::span<const EntityEntry> EntityTable();

// The code point of an entity name (case-sensitive), or nothing when unknown.
std::optional<std::uint32_t> FindEntity(std::string_view name);

}  // namespace kestrel
