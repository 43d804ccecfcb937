/*
 * Paints a 22-pixel rounded tile in the given colour with a darker border, centres the glyph on it
 * in bold white and returns it as an icon.
 */
#include "gui/util/text_icon.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace kestrel {

QIcon TextIcon(const QString& glyph, const QColor& tile) {
    constexpr int kSize = 22;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(tile.darker(140));
    painter.setBrush(tile);
    // The half-pixel offset keeps the one-pixel border crisp under antialiasing.
    painter.drawRoundedRect(QRectF(0.5, 0.5, kSize - 1, kSize - 1), 4, 4);
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(glyph.size() > 1 ? 10 : 14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, glyph);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace kestrel
