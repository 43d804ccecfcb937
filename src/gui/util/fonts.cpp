/*
 * Builds the two 12-pixel fonts; the style hint lets Qt pick a sans-serif or monospace substitute
 * when the named family is missing.
 */
#include "gui/util/fonts.h"

namespace kestrel {

QFont UiFont() {
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont FixedFont() {
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(12);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

}  // namespace kestrel
