/*
 * Measures contrast with the WCAG relative-luminance and contrast-ratio formulas. ReadableColour
 * uses that measure to blend a colour in ten equal steps towards white or black until the minimum
 * contrast is met.
 */
#include "gui/util/readable_colour.h"

#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace kestrel {
namespace {

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
    return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // Example: white (luminance 1) against black (0) gives 1.05 / 0.05 = 21; two equal colours
    // give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableColour(const QColor& wanted, const QColor& background) {
    if (ContrastRatio(wanted, background) >= kMinimumTextContrast) return wanted;
    // Backgrounds darker than luminance 0.18 blend towards white, all others towards black.
    const QColor end = Luminance(background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    QColor blended = wanted;
    for (int step = 1; step <= 10; ++step) {
        const double t = step / 10.0;
        blended = QColor::fromRgbF(float(wanted.redF() + (end.redF() - wanted.redF()) * t),
                                   float(wanted.greenF() + (end.greenF() - wanted.greenF()) * t),
                                   float(wanted.blueF() + (end.blueF() - wanted.blueF()) * t));
        // The tenth step equals the end colour, which is returned even if it still falls short of
        // the minimum.
        if (ContrastRatio(blended, background) >= kMinimumTextContrast) break;
    }
    return blended.toRgb();
}

void SetTextColour(QWidget& widget, const QColor& wanted) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, ReadableColour(wanted, palette.color(QPalette::Window)));
    widget.setPalette(palette);
}

}  // namespace kestrel
