#pragma once
// Whether the link check takes a second look at pages built by scripts
// (rendering them with kestrel-render), kept in the INI file (section
// "LinkCheck", key "RenderScriptPages") for the whole installation; off
// unless the user turned it on.

#include <QString>

namespace kestrel {

inline constexpr const char* kRenderPagesKey = "LinkCheck/RenderScriptPages";

// The stored switch; false when the file or the key is missing.
bool ReadRenderPages(const QString& iniPath);
// Stores the switch; false when the file could not be written.
bool WriteRenderPages(const QString& iniPath, bool on);

}  // namespace kestrel
