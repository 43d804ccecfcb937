#pragma once
// The grid's header row: fixed 17 pixels high, sections the user may resize,
// each drawn by the cell painter with its raised look.

#include <QHeaderView>

namespace kestrel {

class VadodedizCellDelegate;

class VadodedizGridHeader final : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int kHeight = 17;

    VadodedizGridHeader(const VadodedizCellDelegate& painter, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    const VadodedizCellDelegate& m_painter;
};

}  // namespace kestrel
