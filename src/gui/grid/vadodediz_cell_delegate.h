#pragma once
// The grid's cell painter: it draws every cell itself, the site-name column
// on cream, the number columns as labels and symbols, the selected rows in
// the highlight colour, and the header row's raised look.

#include <QFont>
#include <QStyledItemDelegate>

namespace kestrel {

class VadodedizGridModel;

class VadodedizCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit VadodedizCellDelegate(QObject* parent = nullptr);

    const QFont& Font() const { return m_font; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // One header cell (rect includes the grid line on its right).
    void DrawVadodedizCellHead(QPainter* painter, const QRect& rect, const QString& text,
                               const QPalette& palette) const;

private:
    void DrawVadodedizCellFix(QPainter* painter, const QRect& cell, const QString& text) const;
    void DrawVadodedizCellFixSelect(QPainter* painter, const QRect& cell, const QString& text,
                                    const QPalette& palette) const;
    void DrawVadodedizCell(QPainter* painter, const QRect& cell, const VadodedizGridModel& model,
                           int gridRow, int column) const;
    void DrawVadodedizCellSelect(QPainter* painter, const QRect& cell,
                                 const VadodedizGridModel& model, int gridRow, int column,
                                 const QPalette& palette) const;
    // The state symbol of column 3.
    void DrawStateSymbol(QPainter* painter, const QRect& cell, int linkState, bool selected) const;
    // Text at (x, top y), clipped to the cell less its two right-most pixels.
    void DrawText(QPainter* painter, const QRect& cell, int x, int y, const QString& text,
                  const QFont& font, const QColor& colour) const;

    QFont m_font;
    QFont m_bold;
    int m_textShift = 0;  // added to the text's top in data cells
};

}  // namespace kestrel
