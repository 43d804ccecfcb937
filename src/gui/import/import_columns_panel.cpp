/*
 * Builds the panel shared by the import windows: sixteen field lists above a read-only preview,
 * plus a group of settings applied to every imported record. BuildColumns and BuildSettings create
 * the widgets once, in the constructor. The constructor then calls Reset, so the panel starts with
 * its reset values. Choices and Settings turn the current widget state into plain values, clamping
 * an empty list's -1 position to 0. ChosenCode gives -1 when an editable list shows typed text.
 * Preview cell c of a row lives in table c / kBandColumns at column c % kBandColumns; SetPreview
 * and PreviewItem both rely on this mapping.
 */
#include "gui/import/import_columns_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/settings/insert_box_list.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {
namespace {

// The code of a list that also takes typed text: the chosen position, or -1
// when the text shown is not the chosen item's.
std::int32_t ChosenCode(const QComboBox* box) {
    const int index = box->currentIndex();
    // For example, a list with "なし" chosen but the text edited to "x" gives -1, while an unedited
    // list at position 2 gives 2.
    if (index < 0 || box->currentText() != box->itemText(index)) return -1;
    return index;
}

QComboBox* EditableList(const QString& name, const QStringList& items, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setEditable(true);
    // NoInsert keeps typed text out of the items, so the shown text and the item text differ,
    // which ChosenCode detects.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

}  // namespace

ImportColumnsPanel::ImportColumnsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ImportColumnsPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BuildColumns());
    layout->addWidget(BuildSettings());
    layout->addStretch(1);
    // Reset runs last because it touches every widget that the two builders create.
    Reset();
}

QWidget* ImportColumnsPanel::BuildColumns() {
    // Two bands of eight columns, each list above its preview column, so
    // that all sixteen are in view at once without scrolling.
    auto* columns = new QWidget(this);
    columns->setObjectName(QStringLiteral("PreviewBox"));
    auto* bands = new QVBoxLayout(columns);
    bands->setContentsMargins(0, 0, 0, 0);
    bands->setSpacing(6);
    QStringList captions;
    // The captions are converted once and copied into all sixteen lists.
    for (const std::string& caption : ImportFieldCaptions()) captions << SjisToQString(caption);
    for (int band = 0; band < kBands; ++band) {
        auto* block = new QVBoxLayout;
        block->setSpacing(0);
        auto* lists = new QHBoxLayout;
        lists->setSpacing(0);
        // For band 1, k runs from 8 to 15, which gives the object names ComboBox9 to ComboBox16.
        for (int k = band * kBandColumns; k < (band + 1) * kBandColumns; ++k) {
            auto* box = new QComboBox(columns);
            box->setObjectName(QStringLiteral("ComboBox%1").arg(k + 1));
            box->addItems(captions);
            box->setFixedWidth(kColumnWidth);
            // The number of visible rows equals the field count, so the whole drop-down shows
            // without scrolling.
            box->setMaxVisibleItems(kImportFieldCount);
            m_columns[static_cast<std::size_t>(k)] = box;
            lists->addWidget(box);
        }
        lists->addStretch(1);
        block->addLayout(lists);

        auto* preview = new QTableWidget(kPreviewRows, kBandColumns, columns);
        // Band 0 keeps the plain name PreviewStringGrid, and band 1 becomes PreviewStringGrid2.
        preview->setObjectName(band == 0 ? QStringLiteral("PreviewStringGrid")
                                         : QStringLiteral("PreviewStringGrid%1").arg(band + 1));
        preview->horizontalHeader()->hide();
        preview->verticalHeader()->hide();
        preview->setSelectionMode(QAbstractItemView::NoSelection);
        preview->setFocusPolicy(Qt::NoFocus);
        preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
        preview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        preview->setWordWrap(false);
        // Each row is the font height plus 8 pixels, so the table height below follows the font.
        preview->verticalHeader()->setDefaultSectionSize(preview->fontMetrics().height() + 8);
        for (int k = 0; k < kBandColumns; ++k) preview->setColumnWidth(k, kColumnWidth);
        // Five rows of that height plus 4 pixels for the frame. Since the scroll bars are off, the
        // fixed size must fit every cell.
        const int height = preview->verticalHeader()->defaultSectionSize() * kPreviewRows + 4;
        // The width is 104 × 8 + 4 = 836 pixels, matching the eight lists above, each 104 pixels
        // wide.
        preview->setFixedSize(kColumnWidth * kBandColumns + 4, height);
        m_previews[static_cast<std::size_t>(band)] = preview;
        auto* previewRow = new QHBoxLayout;
        previewRow->addWidget(preview);
        previewRow->addStretch(1);
        block->addLayout(previewRow);
        bands->addLayout(block);
    }
    return columns;
}

QWidget* ImportColumnsPanel::BuildSettings() {
    auto* group = new QGroupBox(QStringLiteral("一括設定"), this);
    group->setObjectName(QStringLiteral("AllSettingGroupBox"));
    auto* grid = new QGridLayout(group);
    m_thankMail = new QCheckBox(QStringLiteral("返信した（返信状況）"), group);
    m_thankMail->setObjectName(QStringLiteral("ThankMailCheckBox"));
    m_whichHail = EditableList(
        QStringLiteral("WhichHailComboBox"),
        {QStringLiteral("なし"), QStringLiteral("自分から"), QStringLiteral("相手から")}, group);
    m_linkPage = EditableList(QStringLiteral("LinkPageComboBox"),
                              {QStringLiteral("トップページ"), QStringLiteral("サブページ"),
                               QStringLiteral("トップ＋サブ")},
                              group);
    m_linkKind = EditableList(QStringLiteral("LinkKindComboBox"),
                              {QStringLiteral("テキスト"), QStringLiteral("バナー"),
                               QStringLiteral("DLバナー"), QStringLiteral("テキスト＋バナー"),
                               QStringLiteral("IF-テキスト"), QStringLiteral("IF-バナー"),
                               QStringLiteral("IF-DLバナー"), QStringLiteral("IF-ﾃｷｽﾄ＋ﾊﾞﾅｰ")},
                              group);
    grid->addWidget(m_thankMail, 0, 0, 1, 2);
    // Each of these lists gets its caption in grid column 0 and its box in column 1, on rows 1 to
    // 3 below the check box.
    const std::pair<QString, QComboBox*> lists[] = {{QStringLiteral("申請方向"), m_whichHail},
                                                    {QStringLiteral("リンクページ"), m_linkPage},
                                                    {QStringLiteral("リンク種類"), m_linkKind}};
    int row = 1;
    for (const auto& [caption, box] : lists) {
        grid->addWidget(new QLabel(caption, group), row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    }
    const QString digits[4] = {QStringLiteral("１"), QStringLiteral("２"), QStringLiteral("３"),
                               QStringLiteral("４")};
    // The four insert-box lists fill grid rows 0 to 3 in columns 2 and 3, beside the other
    // settings.
    for (int k = 0; k < 4; ++k) {
        auto* box = new QComboBox(group);
        box->setObjectName(QStringLiteral("InsertBoxComboBox%1").arg(k + 1));
        box->setMinimumWidth(180);
        m_insertBoxes[static_cast<std::size_t>(k)] = box;
        grid->addWidget(new QLabel(QStringLiteral("掲載場所") + digits[k], group), k, 2);
        grid->addWidget(box, k, 3);
    }
    // The stretch in column 4 keeps the settings packed to the left as the window widens.
    grid->setColumnStretch(4, 1);
    return group;
}

ImportChoices ImportColumnsPanel::Choices() const {
    ImportChoices choices{};
    for (std::size_t k = 0; k < choices.size(); ++k)
        choices[k] = std::max(0, m_columns[k]->currentIndex());
    return choices;
}

ImportSettings ImportColumnsPanel::Settings() const {
    ImportSettings s;
    s.ThankMail = m_thankMail->isChecked();
    s.WhichHail = ChosenCode(m_whichHail);
    s.TopSub = ChosenCode(m_linkPage);
    s.LinkKind = ChosenCode(m_linkKind);
    for (std::size_t k = 0; k < 4; ++k)
        s.InsertBoxRows[k] = std::max(0, m_insertBoxes[k]->currentIndex());
    return s;
}

void ImportColumnsPanel::FillInsertBoxes(const InsertBoxList& boxes) {
    for (QComboBox* box : m_insertBoxes) {
        // Every list is rebuilt from the same rows, so all four offer the same names in the same
        // order.
        box->clear();
        for (int row = 0; row < boxes.RowCount(); ++row)
            box->addItem(SjisToQString(boxes.Row(row).Name));
        // This makes row 0 current. On a list with no rows, the index stays -1.
        box->setCurrentIndex(0);
    }
}

void ImportColumnsPanel::SetPreview(const std::vector<std::vector<std::string>>& rows) {
    // Clearing first removes cells left by an earlier, longer file.
    for (QTableWidget* preview : m_previews) preview->clearContents();
    // Rows past the fifth and cells past kImportColumns are ignored. For example, cell 11 lands in
    // table 1, column 3.
    for (int r = 0; r < kPreviewRows && r < static_cast<int>(rows.size()); ++r) {
        const auto& cells = rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < kImportColumns && c < static_cast<int>(cells.size()); ++c)
            m_previews[static_cast<std::size_t>(c / kBandColumns)]->setItem(
                r, c % kBandColumns,
                new QTableWidgetItem(SjisToQString(cells[static_cast<std::size_t>(c)])));
    }
}

QTableWidgetItem* ImportColumnsPanel::PreviewItem(int row, int column) const {
    // Only the column is checked here. For a row outside the table, or a cell never set, item
    // returns nullptr.
    if (column < 0 || column >= kImportColumns) return nullptr;
    return m_previews[static_cast<std::size_t>(column / kBandColumns)]->item(row,
                                                                             column % kBandColumns);
}

void ImportColumnsPanel::Reset() {
    for (QComboBox* box : m_columns) box->setCurrentIndex(0);
    m_thankMail->setChecked(true);
    for (QComboBox* box : {m_whichHail, m_linkPage, m_linkKind}) {
        box->setCurrentIndex(0);
        // setCurrentIndex(0) alone leaves typed text in place when index 0 is already current, so
        // the edit text is reset explicitly.
        box->setEditText(box->itemText(0));
    }
    for (QComboBox* box : m_insertBoxes)
        if (box->count() > 0) box->setCurrentIndex(0);
    for (QTableWidget* preview : m_previews) preview->clearContents();
}

}  // namespace kestrel
