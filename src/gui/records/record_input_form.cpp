// The record editor: creation, placement, showing, and the transfer of the
// values between the row's cells, the window's copy and the controls. The
// buttons' handlers are in record_input_form_buttons.cpp.
#include "gui/records/record_input_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHideEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/list/record_text_limits.h"
#include "core/settings/insert_box_list.h"
#include "gui/app/app_context.h"
#include "gui/app/window_positions.h"
#include "gui/grid/grid_row.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/records/memo_byte_limit.h"
#include "gui/records/regist_check_form.h"
#include "gui/util/dialog_frame.h"
#include "gui/util/fonts.h"
#include "gui/util/prompts.h"
#include "gui/util/radio_group.h"
#include "gui/util/sjis_byte_validator.h"
#include "gui/util/sjis_qstring.h"
#include "ui_record_input_form.h"

namespace kestrel {
namespace {

// The window's fixed client size, applied with setFixedSize.
constexpr int kClientWidth = 712;
constexpr int kClientHeight = 482;

// A memo shows line breaks as "\n"; the record keeps them as CR LF, as the
// other texts of the program do.
QString MemoText(const std::string& sjis) {
    // MemoText and MemoSjis are inverses, so a stored "a\r\nb" is shown on two lines and saved
    // back as "a\r\nb".
    QString text = SjisToQString(sjis);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string MemoSjis(const QPlainTextEdit* memo) {
    QString text = memo->toPlainText();
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return QStringToSjis(text);
}

// An item index as a list shows it: values outside the items show no choice.
int ItemIndexWithin(std::int32_t value, int count) {
    // With 5 items a value of 3 gives 3, while -1 or 5 gives -1.
    return value >= 0 && value < count ? static_cast<int>(value) : -1;
}

}  // namespace

RecordInputForm::RecordInputForm(AppContext& context, WindowPositions& positions,
                                 VadodedizGridRows& rows, const InsertBoxList& insertBoxes,
                                 QWidget* mainWindow)
    : QDialog(mainWindow, DialogFrameFlags(DialogFrame::kCloseBox)),
      m_context(context),
      m_positions(positions),
      m_rows(rows),
      m_insertBoxes(insertBoxes),
      m_ui(std::make_unique<Ui::RecordInputForm>()),
      m_clock([] { return QDate::currentDate(); }) {
    setFont(UiFont());
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("RecordInputForm"));
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);
    BuildControls();
    SetTabOrder();
    // Parented to this dialog, so it is deleted together with the dialog.
    m_registCheck = new RegistCheckForm(m_rows.Store(), this);

    // FormCreate: the place, the reset values, row 1.
    m_positions.Place(this, PlacedWindow::RecordInputForm, mainWindow);
    SetResetValues();
    ShowValues();
    // The reset values are shown before any row is loaded, and the next showing edits row 1 unless
    // SetEditRow names another row.
    m_editRow = 1;
}

RecordInputForm::~RecordInputForm() = default;

void RecordInputForm::BuildControls() {
    Ui::RecordInputForm& ui = *m_ui;
    // An item's position is the stored LinkState value, from 0 for 新規 to 4 for 不明.
    ui.LinkStateComboBox->addItems({QStringLiteral("新規"), QStringLiteral("申請中"),
                                    QStringLiteral("掲載"), QStringLiteral("非掲載"),
                                    QStringLiteral("不明")});
    ui.WhichHailRadioGroup->SetItems(
        {QStringLiteral("なし"), QStringLiteral("自分から"), QStringLiteral("相手から")}, 3);
    ui.TopSubRadioGroup->SetItems(
        {QStringLiteral("トップページ"), QStringLiteral("サブページ"), QStringLiteral("両方")}, 3);
    ui.LinkKindRadioGroup->SetItems(
        {QStringLiteral("テキスト"), QStringLiteral("バナー"), QStringLiteral("DLバナー"),
         QStringLiteral("両方"), QStringLiteral("IF-テキスト"), QStringLiteral("IF-バナー"),
         QStringLiteral("IF-DLバナー"), QStringLiteral("IF-両方")},
        2);

    // The line edits stop at their Shift JIS byte limits, and the five URL fields share one limit.
    LimitSjisBytes(ui.HailDateEdit, static_cast<int>(kHailDateMaxBytes));
    LimitSjisBytes(ui.SiteNameEdit, static_cast<int>(kSiteNameMaxBytes));
    LimitSjisBytes(ui.CatchCopyEdit, static_cast<int>(kCatchCopyMaxBytes));
    LimitSjisBytes(ui.MasterNameEdit, static_cast<int>(kMasterNameMaxBytes));
    for (QLineEdit* edit :
         {ui.SiteUrlEdit, ui.LinkUrlEdit, ui.MailAddressEdit, ui.ContactFormEdit, ui.BannerUrlEdit})
        LimitSjisBytes(edit, static_cast<int>(kUrlMaxBytes));
    // Each limit is parented to its memo; memo text must be set through them so that a longer
    // stored text is shown whole.
    m_summaryLimit = new MemoByteLimit(ui.SummaryMemo, static_cast<int>(kSummaryMaxBytes));
    m_noteLimit = new MemoByteLimit(ui.NoteMemo, static_cast<int>(kNoteMaxBytes));
    for (QPlainTextEdit* memo : {ui.SummaryMemo, ui.NoteMemo}) {
        // Tab moves to the next control instead of typing a tab into the memo.
        memo->setTabChangesFocus(true);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }

    connect(ui.RenewalButton, &QPushButton::clicked, this, &RecordInputForm::RenewalButtonClick);
    connect(ui.CancelButton, &QPushButton::clicked, this, &RecordInputForm::CancelButtonClick);
    connect(ui.InitializeButton, &QPushButton::clicked, this,
            &RecordInputForm::InitializeButtonClick);
    connect(ui.EntryDateSetButton, &QPushButton::clicked, this,
            &RecordInputForm::EntryDateSetButtonClick);
    connect(ui.HailDateSetButton, &QPushButton::clicked, this,
            &RecordInputForm::HailDateSetButtonClick);
    connect(ui.CompleteDateSetButton, &QPushButton::clicked, this,
            &RecordInputForm::CompleteDateSetButtonClick);
    connect(ui.BrowserButton, &QPushButton::clicked, this, &RecordInputForm::BrowserButtonClick);
    connect(ui.RegistCheckButton, &QPushButton::clicked, this,
            &RecordInputForm::RegistCheckButtonClick);
}

void RecordInputForm::SetTabOrder() {
    Ui::RecordInputForm& ui = *m_ui;
    QList<QWidget*> order = {
        ui.EntryIdEdit,           ui.EntryDateEdit,      ui.EntryDateSetButton,
        ui.HailDateEdit,          ui.HailDateSetButton,  ui.CompleteDateEdit,
        ui.CompleteDateSetButton, ui.LinkStateComboBox,  ui.SiteNameEdit,
        ui.CatchCopyEdit,         ui.MasterNameEdit,     ui.SiteUrlEdit,
        ui.RegistCheckButton,     ui.LinkUrlEdit,        ui.MailAddressEdit,
        ui.ContactFormEdit,       ui.BannerUrlEdit,      ui.SummaryMemo,
        ui.InsertBoxComboBox1,    ui.InsertBoxComboBox2, ui.InsertBoxComboBox3,
        ui.InsertBoxComboBox4,    ui.ThankMailCheckBox,  ui.CheckEnableCheckBox};
    // Every radio button of each group is added in item order, so Tab visits each of them in turn.
    for (RadioGroup* group : {ui.WhichHailRadioGroup, ui.TopSubRadioGroup, ui.LinkKindRadioGroup})
        for (int i = 0; i < group->Count(); ++i) order.append(group->Button(i));
    order +=
        {ui.NoteMemo, ui.BrowserButton, ui.RenewalButton, ui.CancelButton, ui.InitializeButton};
    // Chains each control to the one after it, from the ID box down to 初期化.
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void RecordInputForm::SetResetValues() {
    m_values = VadodedizDataSet{};
    const std::string http = "http://";
    m_values.SiteUrl = http;
    m_values.LinkUrl = http;
    m_values.ContactForm = http;
    m_values.BannerUrl = http;
    // -1 shows no choice in the link state list and in the radio groups.
    m_values.LinkKind = -1;
    m_values.LinkState = -1;
    m_values.TopSub = -1;
    m_values.CheckEnable = 0;
    m_values.ThankMail = 0;
    m_values.WhichHail = 0;
    m_values.InsertBox1 = m_values.InsertBox2 = m_values.InsertBox3 = m_values.InsertBox4 = 0;
}

bool RecordInputForm::IsEditRowInRange() const {
    // Valid rows go from 1 up to one below the row count; with 5 rows, rows 1 to 4 can be edited
    // and row 0 never.
    return m_editRow > 0 && m_editRow < m_rows.GetVadodedizSGRowCount();
}

int RecordInputForm::exec() {
    // A failed FormShow has already warned and set the result, so the dialog never opens and 2 is
    // returned.
    if (!FormShow()) return kCancelled;
    return QDialog::exec();
}

bool RecordInputForm::FormShow() {
    if (!IsEditRowInRange()) {
        m_context.prompts->Warning(
            this, QStringLiteral("インデックスが範囲外でレコードを編集できません！"));
        m_updated = false;
        // Set so that result() reads 2 even though the dialog was never shown.
        setResult(kCancelled);
        return false;
    }
    // Filled before the values are loaded so that ShowValues can select each list's row, and
    // refilled on every showing because the insert boxes may have changed since.
    FillInsertBoxLists();
    // The row's record replaces the window's copy, so edits cancelled in an earlier showing do not
    // carry over.
    m_values = m_rows.Row(m_editRow).ToRecord();
    ShowValues();
    // Cleared so that any close other than 更新 ends with 2 through done.
    m_updated = false;
    return true;
}

void RecordInputForm::FillInsertBoxLists() {
    QStringList names;
    // The names keep the list's row order, so combo row i is insert-box row i.
    for (const InsertBox& box : m_insertBoxes.Rows()) names.append(SjisToQString(box.Name));
    for (QComboBox* list : {m_ui->InsertBoxComboBox1, m_ui->InsertBoxComboBox2,
                            m_ui->InsertBoxComboBox3, m_ui->InsertBoxComboBox4}) {
        // Cleared first, so repeated showings do not add the names twice.
        list->clear();
        list->addItems(names);
    }
}

void RecordInputForm::ShowValues() {
    Ui::RecordInputForm& ui = *m_ui;
    const VadodedizDataSet& v = m_values;
    ui.EntryIdEdit->setText(SjisToQString(v.EntryId));
    ui.EntryDateEdit->setText(SjisToQString(v.EntryDate));
    ui.HailDateEdit->setText(SjisToQString(v.HailDate));
    ui.CompleteDateEdit->setText(SjisToQString(v.CompleteDate));
    // The reset value -1 and any value past the five items both show an empty choice.
    ui.LinkStateComboBox->setCurrentIndex(
        ItemIndexWithin(v.LinkState, ui.LinkStateComboBox->count()));
    ui.SiteNameEdit->setText(SjisToQString(v.SiteName));
    ui.CatchCopyEdit->setText(SjisToQString(v.CatchCopy));
    ui.MasterNameEdit->setText(SjisToQString(v.MasterName));
    ui.SiteUrlEdit->setText(SjisToQString(v.SiteUrl));
    ui.LinkUrlEdit->setText(SjisToQString(v.LinkUrl));
    ui.MailAddressEdit->setText(SjisToQString(v.MailAddress));
    ui.ContactFormEdit->setText(SjisToQString(v.ContactForm));
    ui.BannerUrlEdit->setText(SjisToQString(v.BannerUrl));
    // Goes through the limit, so a stored memo longer than the limit is still shown whole.
    m_summaryLimit->SetText(MemoText(v.Summary));

    const std::int32_t boxes[4] = {v.InsertBox1, v.InsertBox2, v.InsertBox3, v.InsertBox4};
    QComboBox* lists[4] = {ui.InsertBoxComboBox1, ui.InsertBoxComboBox2, ui.InsertBoxComboBox3,
                           ui.InsertBoxComboBox4};
    // The row RowOfId gives for a stored ID is selected only if it lies within the list; otherwise
    // no choice is shown.
    for (int i = 0; i < 4; ++i)
        lists[i]->setCurrentIndex(
            ItemIndexWithin(m_insertBoxes.RowOfId(boxes[i]), lists[i]->count()));

    ui.ThankMailCheckBox->setChecked(v.ThankMail != 0);
    ui.CheckEnableCheckBox->setChecked(v.CheckEnable != 0);
    // The raw values are handed over as they are, including the reset -1.
    ui.WhichHailRadioGroup->SetItemIndex(v.WhichHail);
    ui.TopSubRadioGroup->SetItemIndex(v.TopSub);
    ui.LinkKindRadioGroup->SetItemIndex(v.LinkKind);
    m_noteLimit->SetText(MemoText(v.Note));
}

// Builds a fresh record from the controls alone; RenewalButtonClick then compares it with m_values
// to choose the entry date.
VadodedizDataSet RecordInputForm::ValuesFromControls() const {
    const Ui::RecordInputForm& ui = *m_ui;
    VadodedizDataSet v;
    v.EntryId = QStringToSjis(ui.EntryIdEdit->text());
    v.EntryDate = QStringToSjis(ui.EntryDateEdit->text());
    v.HailDate = QStringToSjis(ui.HailDateEdit->text());
    v.CompleteDate = QStringToSjis(ui.CompleteDateEdit->text());
    // currentIndex is -1 when nothing is chosen, the same as the reset value.
    v.LinkState = ui.LinkStateComboBox->currentIndex();
    v.SiteName = QStringToSjis(ui.SiteNameEdit->text());
    v.CatchCopy = QStringToSjis(ui.CatchCopyEdit->text());
    v.MasterName = QStringToSjis(ui.MasterNameEdit->text());
    v.SiteUrl = QStringToSjis(ui.SiteUrlEdit->text());
    v.LinkUrl = QStringToSjis(ui.LinkUrlEdit->text());
    v.MailAddress = QStringToSjis(ui.MailAddressEdit->text());
    v.ContactForm = QStringToSjis(ui.ContactFormEdit->text());
    v.BannerUrl = QStringToSjis(ui.BannerUrlEdit->text());
    v.Summary = MemoSjis(ui.SummaryMemo);

    // A chosen row is stored as the smallest ID of that row; no choice as -1,
    // which the cell encoding turns into an empty cell.
    auto idOf = [this](const QComboBox* list) {
        const int row = list->currentIndex();
        return row < 0 ? -1 : m_insertBoxes.IdOfRow(row);
    };
    v.InsertBox1 = idOf(ui.InsertBoxComboBox1);
    v.InsertBox2 = idOf(ui.InsertBoxComboBox2);
    v.InsertBox3 = idOf(ui.InsertBoxComboBox3);
    v.InsertBox4 = idOf(ui.InsertBoxComboBox4);

    v.ThankMail = ui.ThankMailCheckBox->isChecked() ? 1 : 0;
    v.CheckEnable = ui.CheckEnableCheckBox->isChecked() ? 1 : 0;
    v.WhichHail = ui.WhichHailRadioGroup->ItemIndex();
    v.TopSub = ui.TopSubRadioGroup->ItemIndex();
    v.LinkKind = ui.LinkKindRadioGroup->ItemIndex();
    v.Note = MemoSjis(ui.NoteMemo);
    return v;
}

void RecordInputForm::WriteValuesToRow() {
    // The record is encoded into cells once and every column of the edited row is overwritten.
    const GridRow cells = GridRow::FromRecord(m_values);
    for (int column = 0; column < kGridColumnCount; ++column)
        m_rows.SetCell(column, m_editRow, cells.Cell(column));
}

QString RecordInputForm::TodayText() const {
    // m_clock can be replaced through SetClock, so "today" follows that function.
    return m_clock().toString(QStringLiteral("yyyy/MM/dd"));
}

void RecordInputForm::done(int /*result*/) {
    // The result passed in is ignored, so the close box or Escape still ends with 1 or 2 according
    // to m_updated.
    QDialog::done(m_updated ? kUpdated : kCancelled);
}

void RecordInputForm::hideEvent(QHideEvent* event) {
    // Spontaneous hides come from the window system, such as a minimise, so the position is stored
    // only when the program itself hides the window.
    if (!event->spontaneous()) m_positions.Remember(PlacedWindow::RecordInputForm, this);
    QDialog::hideEvent(event);
}

}  // namespace kestrel
