#pragma once
// Texts that carry a colour of their own (warnings in red, answers in blue)
// keep it on any palette where it stays readable; on a background where it
// would not, the same hue is moved towards the contrasting end until it is.

#include <QColor>

class QWidget;

namespace kestrel {

// The contrast ratio of two colours (1 = none, 21 = black on white), from
// their relative luminances.
double ContrastRatio(const QColor& a, const QColor& b);

// The least contrast a coloured text is given against its background.
inline constexpr double kMinimumTextContrast = 3.0;

// wanted where it reaches kMinimumTextContrast on background, otherwise wanted
// blended towards white (dark background) or black (light background).
QColor ReadableColour(const QColor& wanted, const QColor& background);

// Gives widget's text the colour wanted, made readable on its window colour.
void SetTextColour(QWidget& widget, const QColor& wanted);

}  // namespace kestrel
