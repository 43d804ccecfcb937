#include "gui/grid/grid_columns.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

#include "gui/util/sjis_qstring.h"

namespace kestrel {

const std::array<int, kGridColumnCount>& DefaultColumnWidths() {
    static const std::array<int, kGridColumnCount> widths = {kSiteNameWidth,
                                                             68,
                                                             16,
                                                             28,
                                                             32,
                                                             54,
                                                             16,
                                                             28,
                                                             kInsertBoxWidth,
                                                             kInsertBoxWidth,
                                                             kInsertBoxWidth,
                                                             kInsertBoxWidth,
                                                             80,
                                                             80,
                                                             160,
                                                             160,
                                                             180,
                                                             180,
                                                             180,
                                                             64,
                                                             64,
                                                             64,
                                                             180,
                                                             180};
    return widths;
}

std::array<int, kGridColumnCount> GridColumnWidths(const GridDisplayOptions& options) {
    std::array<int, kGridColumnCount> widths = DefaultColumnWidths();
    widths[kColSiteName] = options.wideSiteName ? kWideSiteNameWidth : kSiteNameWidth;
    const bool folded[] = {options.foldInsertBox1, options.foldInsertBox2, options.foldInsertBox3};
    for (int i = 0; i < 3; ++i)
        widths[kColInsertBox2 + i] = folded[i] ? kFoldedInsertBoxWidth : kInsertBoxWidth;
    return widths;
}

double ColumnWidthScale(const QFont& font) {
    const double width =
        QFontMetricsF(font).horizontalAdvance(QString::fromLatin1(kWidthReferenceText));
    return std::max(1.0, width / kDesignReferenceWidth);
}

int ScaledColumnWidth(int designWidth, double scale) {
    return static_cast<int>(std::lround(designWidth * scale));
}

QString GridHeaderText(int column) {
    if (column < 0 || column >= kGridColumnCount) return {};
    static const std::array<QString, kGridColumnCount> headers = [] {
        std::array<QString, kGridColumnCount> texts;
        for (int c = 0; c < kGridColumnCount; ++c) texts[c] = SjisToQString(GridHeaderTexts()[c]);
        return texts;
    }();
    return headers[column];
}

QString NumberCellLabel(int column, std::int32_t value) {
    auto pick = [value](std::initializer_list<const char*> labels) {
        if (value < 0 || value >= static_cast<std::int32_t>(labels.size())) return QString();
        return QString::fromUtf8(labels.begin()[value]);
    };
    switch (column) {
        case kColCheckEnable:
            return value != 0 ? QStringLiteral("on") : QString();
        case kColLinkState:
            return pick({"new", "<<<", "●", "×", "？"});
        case kColTopSub:
            return pick({"ﾄｯﾌﾟ", "サブ", "両方"});
        case kColLinkKind:
            return pick(
                {"ﾃｷｽﾄ", "ﾊﾞﾅｰ", "DLﾊﾞﾅｰ", "両方", "IF-ﾃｷｽﾄ", "IF-ﾊﾞﾅｰ", "IF-DLﾊﾞﾅｰ", "IF-両方"});
        case kColThankMail:
            return value != 0 ? QStringLiteral("〆") : QString();
        case kColWhichHail:
            return pick({"", "自分", "相手"});
        default:
            return {};
    }
}

}  // namespace kestrel
