/*
 * Fixed-layout modal search dialog built from static tables: ten text edits, four low/high range
 * pairs and seven checkbox and combo pairs. Table order fixes where each widget lands in m_edits,
 * m_checks and m_lists: text edits occupy 0 to 9, and range pair i uses 10+2i and 11+2i. Every
 * show the program requests rebuilds the insert-box list from the callback and resets m_outcome.
 * Execute requires at least one condition, passes Condition() to m_search and closes. done maps
 * m_outcome onto kSearched or kCancelled whichever way the window closes.
 */
#include "gui/search/condition_search_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "core/settings/insert_box_list.h"
#include "gui/app/window_positions.h"
#include "gui/util/dialog_frame.h"
#include "gui/util/fonts.h"
#include "gui/util/prompts.h"
#include "gui/util/sjis_byte_validator.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {
namespace {

// All child geometry is absolute inside this fixed client area.
constexpr int kClientWidth = 559;
constexpr int kClientHeight = 391;
// Rows are 26 pixels apart and 22 tall, leaving a 4-pixel gap; row r sits at y = 14 + 26r.
constexpr int kRowStep = 26;
constexpr int kRowHeight = 22;

using Condition = VadodedizSearchCondition;

// The pointer to member lets Condition() fill every text field in a single loop.
struct TextField {
    const char* caption;
    const char* name;
    // The byte limit passed to LimitSjisBytes for this edit.
    int limit;
    std::string Condition::*field;
};

// Array order gives the edit index 0 to 9 and the left-column row.
const TextField kTextFields[10] = {
    {"サイト名", "SiteNameEdit", 64, &Condition::SiteName},
    {"キャッチコピー", "CatchCopyEdit", 64, &Condition::CatchCopy},
    {"管理人名", "MasterNameEdit", 64, &Condition::MasterName},
    {"サイトURL", "SiteUrlEdit", 255, &Condition::SiteUrl},
    {"リンクURL", "LinkUrlEdit", 255, &Condition::LinkUrl},
    {"メールアドレス", "MailAddressEdit", 128, &Condition::MailAddress},
    {"連絡用ﾌｫｰﾑURL", "ContactFormEdit", 255, &Condition::ContactForm},
    {"バナーURL", "BannerUrlEdit", 255, &Condition::BannerUrl},
    {"サイト概要", "SummaryEdit", 255, &Condition::Summary},
    {"備考", "NoteEdit", 255, &Condition::Note},
};

struct RangeField {
    const char* caption;
    const char* lowName;
    const char* highName;
    int limit;
    std::string Condition::*low;
    std::string Condition::*high;
};

// Pair i uses edits 10+2i and 11+2i on right-column row i+1.
const RangeField kRangeFields[4] = {
    {"登録ID", "EntryIdLowEdit", "EntryIdHighEdit", 14, &Condition::EntryIdLow,
     &Condition::EntryIdHigh},
    {"登録日", "EntryDateLowEdit", "EntryDateHighEdit", 10, &Condition::EntryDateLow,
     &Condition::EntryDateHigh},
    {"申請日", "HailDateLowEdit", "HailDateHighEdit", 10, &Condition::HailDateLow,
     &Condition::HailDateHigh},
    {"完了日", "CompleteDateLowEdit", "CompleteDateHighEdit", 10, &Condition::CompleteDateLow,
     &Condition::CompleteDateHigh},
};

struct ListField {
    const char* caption;
    const char* checkName;
    const char* listName;
    // An empty list here is filled at show time from the insert-box source.
    std::initializer_list<const char*> items;  // empty: the insert boxes
};

// The order must match the indices that Condition() passes to use.
const ListField kListFields[ConditionSearchForm::kListCount] = {
    {"リンク状態",
     "EnableLinkStateCheckBox",
     "LinkStateComboBox",
     {"新規", "申請中", "掲載", "非掲載", "不明"}},
    {"リンク種類",
     "EnableLinkKindCheckBox",
     "LinkKindComboBox",
     {"テキスト", "バナー", "DLバナー", "両方", "IF-テキスト", "IF-バナー", "IF-DLバナー",
      "IF-両方"}},
    {"リンクページ",
     "EnableCheckPageCheckBox",
     "CheckPageComboBox",
     {"トップページ", "サブページ", "両方"}},
    {"点検有効・無効",
     "EnableCheckEnableCheckBox",
     "CheckEnableComboBox",
     {"点検しない", "点検する"}},
    {"返信状況", "EnableThankMailCheckBox", "ThankMailComboBox", {"未返信", "返信済み"}},
    {"申請方向", "EnableWhichHailCheckBox", "WhichHailComboBox", {"なし", "自分から", "相手から"}},
    {"掲載場所", "EnableInsertBoxCheckBox", "InsertBoxComboBox", {}},
};
// The insert-box pair is the last entry, the one with no fixed items.
constexpr int kInsertBoxList = 6;

// The edits that make a condition: the texts and the lower range bounds.
constexpr int kConditionEdits[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16};

// The label is parented to the form and returned so the caller can align it.
QLabel* Caption(const char* text, const QRect& place, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(place);
    return label;
}

// The search condition holds Shift_JIS bytes, so the edit text is converted.
std::string SjisOf(const QLineEdit* edit) {
    return QStringToSjis(edit->text());
}

}  // namespace

ConditionSearchForm::ConditionSearchForm(Prompts& prompts, InsertBoxSource insertBoxes,
                                         QWidget* mainWindow)
    : QDialog(mainWindow, DialogFrameFlags(DialogFrame::kTitleOnly)),
      m_prompts(prompts),
      m_insertBoxes(std::move(insertBoxes)) {
    setObjectName(QStringLiteral("ConditionSearchForm"));
    setWindowTitle(QStringLiteral("検索"));
    setFont(UiFont());
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);
    BuildEdits();
    BuildLists();

    auto button = [this](const char* text, const char* name, int x) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Buttons are 84 wide at x 276, 370 and 464, so the last ends at 548, inside the 559
        // width.
        b->setGeometry(x, 354, 84, 28);
        return b;
    };
    m_execute = button("検索", "ExecuteButton", 276);
    m_cancel = button("キャンセル", "CancelButton", 370);
    m_clear = button("クリア", "ClearButton", 464);
    // Being the default button, the search button is the one Enter presses.
    m_execute->setDefault(true);
    connect(m_execute, &QPushButton::clicked, this, &ConditionSearchForm::ExecuteButtonClick);
    connect(m_cancel, &QPushButton::clicked, this, &ConditionSearchForm::CancelButtonClick);
    connect(m_clear, &QPushButton::clicked, this, &ConditionSearchForm::ClearButtonClick);

    // FormCreate: centred on the main window once.
    if (mainWindow) move(CentredPlace(frameGeometry().size(), mainWindow->frameGeometry()));
}

void ConditionSearchForm::BuildEdits() {
    auto edit = [this](int i, const char* name, int limit, const QRect& place) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(place);
        LimitSjisBytes(e, limit);
        m_edits[static_cast<std::size_t>(i)] = e;
    };
    for (int i = 0; i < 10; ++i) {
        const TextField& f = kTextFields[i];
        // Text rows 0 to 9 run down the left column, from y 14 to y 248.
        const int y = 14 + i * kRowStep;
        Caption(f.caption, QRect(14, y, 96, kRowHeight), this);
        edit(i, f.name, f.limit, QRect(112, y, 166, kRowHeight));
    }
    Caption("最小値", QRect(380, 14, 78, kRowHeight), this)->setAlignment(Qt::AlignCenter);
    Caption("最大値", QRect(472, 14, 78, kRowHeight), this)->setAlignment(Qt::AlignCenter);
    for (int i = 0; i < 4; ++i) {
        const RangeField& f = kRangeFields[i];
        // Range rows start at 1, leaving row 0 for the 最小値 and 最大値 headings.
        const int y = 14 + (i + 1) * kRowStep;
        Caption(f.caption, QRect(296, y, 80, kRowHeight), this);
        // For example, i = 2 (申請日) puts its edits at indices 14 and 15 at y = 14 + 3 × 26 = 92.
        edit(10 + 2 * i, f.lowName, f.limit, QRect(380, y, 78, kRowHeight));
        Caption("～", QRect(458, y, 14, kRowHeight), this)->setAlignment(Qt::AlignCenter);
        edit(11 + 2 * i, f.highName, f.limit, QRect(472, y, 78, kRowHeight));
    }
}

void ConditionSearchForm::BuildLists() {
    for (int i = 0; i < kListCount; ++i) {
        const ListField& f = kListFields[i];
        // List rows 6 to 12 run from y 170 to y 326, above the buttons at 354.
        const int y = 14 + (i + 6) * kRowStep;
        auto* check = new QCheckBox(QString::fromUtf8(f.caption), this);
        check->setObjectName(QString::fromLatin1(f.checkName));
        check->setGeometry(296, y, 120, kRowHeight);
        auto* list = new QComboBox(this);
        list->setObjectName(QString::fromLatin1(f.listName));
        list->setEditable(false);
        list->setGeometry(420, y, 130, kRowHeight);
        for (const char* item : f.items) list->addItem(QString::fromUtf8(item));
        // Selects the first item; the still-empty insert-box combo gets -1.
        list->setCurrentIndex(list->count() > 0 ? 0 : -1);
        m_checks[static_cast<std::size_t>(i)] = check;
        m_lists[static_cast<std::size_t>(i)] = list;
    }
}

void ConditionSearchForm::showEvent(QShowEvent* event) {
    // The insert-box list is filled before the base class shows the window.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void ConditionSearchForm::FormShow() {
    // Rebuilt on every show so edits to the insert boxes appear. m_insertBoxIds runs parallel to
    // the combo rows so a row maps to its id.
    QComboBox* boxes = m_lists[kInsertBoxList];
    boxes->clear();
    m_insertBoxIds.clear();
    // When no source is set, the combo stays empty and InsertBox resolves to 0.
    if (m_insertBoxes) {
        const InsertBoxList& list = m_insertBoxes();
        for (int row = 0; row < list.RowCount(); ++row) {
            boxes->addItem(SjisToQString(list.Row(row).Name));
            m_insertBoxIds.push_back(list.IdOfRow(row));
        }
    }
    boxes->setCurrentIndex(boxes->count() > 0 ? 0 : -1);
    m_outcome = false;
}

// Reads the widgets as they stand, so it can be called at any time.
VadodedizSearchCondition ConditionSearchForm::Condition() const {
    VadodedizSearchCondition c;
    for (int i = 0; i < 10; ++i) c.*kTextFields[i].field = SjisOf(m_edits[i]);
    for (int i = 0; i < 4; ++i) {
        c.*kRangeFields[i].low = SjisOf(m_edits[10 + 2 * i]);
        c.*kRangeFields[i].high = SjisOf(m_edits[11 + 2 * i]);
    }
    // Stores the checkbox state in flag and returns the combo row, which is -1 when the combo is
    // empty.
    auto use = [this](int i, bool& flag) {
        flag = m_checks[i]->isChecked();
        return m_lists[i]->currentIndex();
    };
    c.LinkState = use(0, c.UseLinkState);
    c.LinkKind = use(1, c.UseLinkKind);
    c.TopSub = use(2, c.UseTopSub);
    c.CheckEnable = use(3, c.UseCheckEnable);
    // Any non-zero row gives 1, so 未返信 maps to 0 and 返信済み to 1.
    c.ThankMail = use(4, c.UseThankMail) != 0 ? 1 : 0;
    c.WhichHail = use(5, c.UseWhichHail);
    const int row = use(kInsertBoxList, c.UseInsertBox);
    // An out-of-range row, such as -1 with no insert boxes, gives 0.
    c.InsertBox = row >= 0 && row < static_cast<int>(m_insertBoxIds.size())
                      ? m_insertBoxIds[static_cast<std::size_t>(row)]
                      : 0;
    return c;
}

void ConditionSearchForm::ExecuteButtonClick() {
    bool set = false;
    // Only the text edits and the lower bounds count, so filling only EntryIdHigh still draws the
    // warning.
    for (const int i : kConditionEdits) set = set || !m_edits[i]->text().isEmpty();
    for (const QCheckBox* check : m_checks) set = set || check->isChecked();
    if (!set) {
        m_prompts.Warning(this, QStringLiteral("検索条件を設定して下さい！"));
        return;
    }
    // The dialog still closes as searched when no callback is set.
    if (m_search) m_search(Condition());
    m_outcome = true;
    done(kSearched);
}

void ConditionSearchForm::CancelButtonClick() {
    m_outcome = false;
    done(kCancelled);
}

void ConditionSearchForm::ClearButtonClick() {
    // Clearing resets the widgets but leaves the window open and m_outcome unchanged.
    for (QLineEdit* edit : m_edits) edit->clear();
    for (QCheckBox* check : m_checks) check->setChecked(false);
    // The insert-box combo goes back to its first row but is not rebuilt.
    for (QComboBox* list : m_lists) list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

// Escape reaches here through reject with m_outcome false, so it ends with kCancelled.
void ConditionSearchForm::done(int /*result*/) {
    // FormClose: the outcome decides, whichever way the window closed.
    QDialog::done(m_outcome ? kSearched : kCancelled);
}

}  // namespace kestrel
