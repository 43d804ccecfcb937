#pragma once
// The fonts of the program's windows.

#include <QFont>

namespace kestrel {

// The user-interface font: IPAPGothic (proportional), 12 pixels.
QFont UiFont();
// The fixed-pitch font of result and code texts: IPAGothic, 12 pixels.
QFont FixedFont();

}  // namespace kestrel
