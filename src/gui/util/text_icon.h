#pragma once
// Small tool-bar icons drawn from one or two characters on a coloured tile,
// so that the program needs no image files for its tool buttons.

#include <QColor>
#include <QIcon>
#include <QString>

namespace kestrel {

QIcon TextIcon(const QString& glyph, const QColor& tile);

}  // namespace kestrel
