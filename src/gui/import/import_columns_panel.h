#pragma once
// The part the CSV import window and the HTML import's assignment window
// share: the 16 column lists (ComboBox1 .. ComboBox16), each above its column
// of the five-row preview, in two bands of eight (PreviewStringGrid holds
// columns 1 to 8, PreviewStringGrid2 columns 9 to 16) so that every list is
// in view without scrolling; and the group "一括設定" with the settings every
// imported partner receives.

#include <QWidget>

#include <array>
#include <string>
#include <vector>

#include "core/import/import_fields.h"
#include "core/import/row_import.h"

class QCheckBox;
class QComboBox;
class QTableWidget;
class QTableWidgetItem;

namespace kestrel {

class InsertBoxList;

class ImportColumnsPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPreviewRows = 5;
    static constexpr int kColumnWidth = 104;
    static constexpr int kBandColumns = 8;
    static constexpr int kBands = kImportColumns / kBandColumns;

    explicit ImportColumnsPanel(QWidget* parent = nullptr);

    // The column lists' choices (list positions, 0 = なし).
    ImportChoices Choices() const;
    // The settings for all; a typed text in a drop-down list gives -1.
    ImportSettings Settings() const;

    // The insert-box lists: "なし" and the names of the boxes, "なし" chosen.
    void FillInsertBoxes(const InsertBoxList& boxes);
    // Shows rows (Shift_JIS cells, at most 5 rows of 16 cells).
    void SetPreview(const std::vector<std::vector<std::string>>& rows);
    // The reset values of every list and check box, and an empty preview.
    void Reset();

    QComboBox* ColumnList(int column) const { return m_columns[static_cast<std::size_t>(column)]; }
    // The preview cell of a file row and column (0-based), or nullptr when empty.
    QTableWidgetItem* PreviewItem(int row, int column) const;
    QCheckBox* ThankMailCheckBox() const { return m_thankMail; }
    QComboBox* WhichHailComboBox() const { return m_whichHail; }
    QComboBox* LinkPageComboBox() const { return m_linkPage; }
    QComboBox* LinkKindComboBox() const { return m_linkKind; }
    QComboBox* InsertBoxComboBox(int k) const { return m_insertBoxes[static_cast<std::size_t>(k)]; }

private:
    QWidget* BuildColumns();
    QWidget* BuildSettings();

    std::array<QComboBox*, kImportColumns> m_columns{};
    std::array<QTableWidget*, kBands> m_previews{};
    QCheckBox* m_thankMail = nullptr;
    QComboBox* m_whichHail = nullptr;
    QComboBox* m_linkPage = nullptr;
    QComboBox* m_linkKind = nullptr;
    std::array<QComboBox*, 4> m_insertBoxes{};
};

}  // namespace kestrel
