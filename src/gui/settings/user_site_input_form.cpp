/*
 * Edits the user-site record through a table of fields: each entry holds an object name, a
 * caption, a Shift-JIS byte limit, a memo flag and a member pointer into UserSite. The constructor
 * builds one labelled control per entry, putting line edits in the left column and memos in the
 * right. Every show fills the controls from the site. "更新" writes them back, emits SiteStored and
 * closes, while "キャンセル" refills them and closes. Every close goes through reject, which ends exec
 * with kUpdated when "更新" stored the fields and kCancelled otherwise.
 */
#include "gui/settings/user_site_input_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

#include "core/settings/user_site.h"
#include "gui/app/window_positions.h"
#include "gui/settings/memo_text.h"
#include "gui/util/dialog_frame.h"
#include "gui/util/fonts.h"
#include "gui/util/sjis_byte_validator.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {
namespace {

// The same entry drives building, filling and reading, because the member pointer names the
// UserSite string that the control stands for.
struct FieldSpec {
    const char* objectName;
    const char* caption;
    int limit;  // bytes
    bool memo;
    std::string UserSite::*field;
};

// In the order the window fills and reads its controls.
const FieldSpec kFields[UserSiteInputForm::kFieldCount] = {
    {"UserSiteNameEdit", "サイト名（半角64文字、全角32文字まで）", 64, false, &UserSite::SiteName},
    {"UserSiteSubTitleEdit", "サブタイトル（半角128文字、全角64文字まで）", 128, false,
     &UserSite::SubTitle},
    {"UserNameEdit", "管理人名（半角64文字、全角32文字まで）", 64, false, &UserSite::UserName},
    {"UserSiteUrlEdit", "サイトURL", 255, false, &UserSite::SiteUrl},
    {"UserMailAddressEdit", "メールアドレス", 128, false, &UserSite::MailAddress},
    {"UserWebMailUrlEdit", "WebメールURL", 255, false, &UserSite::WebMailUrl},
    {"UserContactFormEdit", "BBS・連絡用フォームURL", 255, false, &UserSite::ContactFormUrl},
    {"UserBanner1UrlEdit", "バナー1URL", 255, false, &UserSite::Banner1Url},
    {"UserBanner2UrlEdit", "バナー2URL", 255, false, &UserSite::Banner2Url},
    {"UserBanner3UrlEdit", "バナー3URL", 255, false, &UserSite::Banner3Url},
    {"UserSummaryLMemo", "サイト説明L（半角255文字、全角127文字まで）", 255, true,
     &UserSite::SummaryL},
    {"UserSummaryMMemo", "サイト説明M（半角192文字、全角96文字まで）", 192, true,
     &UserSite::SummaryM},
    {"UserSummarySMemo", "サイト説明S（半角128文字、全角64文字まで）", 128, true,
     &UserSite::SummaryS},
};

// FillControls and RenewalButtonClick pick the control type by index against this number, not by
// spec.memo. Entries from index 10 on must therefore be the memos, and the table's memo flags must
// agree with it.
constexpr int kFirstMemo = 10;

}  // namespace

UserSiteInputForm::UserSiteInputForm(UserSite& site, WindowPositions& positions,
                                     QWidget* mainWindow)
    : QDialog(mainWindow, DialogFrameFlags(DialogFrame::kCloseBox)),
      m_site(site),
      m_positions(positions),
      m_mainWindow(mainWindow) {
    setObjectName(QStringLiteral("UserSiteInputForm"));
    setWindowTitle(QStringLiteral("ﾕｰｻﾞｰｻｲﾄ情報"));
    setFont(UiFont());
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(12, 8, 12, 10);
    columns->setSpacing(16);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    left->setSpacing(1);
    right->setSpacing(1);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    for (int i = 0; i < kFieldCount; ++i) {
        const FieldSpec& spec = kFields[i];
        // The memo flag chooses both the control kind and the column.
        QVBoxLayout* column = spec.memo ? right : left;
        auto* label = new QLabel(QString::fromUtf8(spec.caption), this);
        column->addWidget(label);
        QWidget* control = nullptr;
        if (spec.memo) {
            auto* memo = new QPlainTextEdit(this);
            memo->setFont(FixedFont());
            memo->setTabChangesFocus(true);
            LimitMemoBytes(memo, spec.limit);
            control = memo;
            // Stretch 1 lets the memos share the right column's extra height.
            column->addWidget(memo, 1);
            column->addSpacing(4);
        } else {
            auto* edit = new QLineEdit(this);
            LimitSjisBytes(edit, spec.limit);
            control = edit;
            column->addWidget(edit);
            column->addSpacing(3);
        }
        control->setObjectName(QString::fromLatin1(spec.objectName));
        label->setBuddy(control);
        // m_fields is filled in table order, so index i refers to the same field in kFields and in
        // m_fields.
        m_fields[static_cast<std::size_t>(i)] = control;
    }
    // The stretch keeps the left column's edits packed at the top.
    left->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_renewalButton = new QPushButton(QStringLiteral("更新"), this);
    m_renewalButton->setObjectName(QStringLiteral("RenewalButton"));
    m_cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(m_renewalButton);
    buttons->addWidget(m_cancelButton);
    // The buttons sit in the right column, below the memos.
    right->addLayout(buttons);
    connect(m_renewalButton, &QPushButton::clicked, this, &UserSiteInputForm::RenewalButtonClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &UserSiteInputForm::CancelButtonClick);
}

UserSiteInputForm::~UserSiteInputForm() = default;

void UserSiteInputForm::FormCreate() {
    // The site is reset before the window is placed.
    m_site.Reset();
    m_positions.Place(this, PlacedWindow::UserSiteInputForm, m_mainWindow);
}

int UserSiteInputForm::ShowModal() {
    return exec();
}

void UserSiteInputForm::showEvent(QShowEvent* event) {
    // FormShow runs before the base showEvent, so the controls already hold the site's values when
    // the window appears.
    FormShow();
    QDialog::showEvent(event);
}

void UserSiteInputForm::hideEvent(QHideEvent* event) {
    // The position is remembered on every hide, whichever way the window was closed.
    m_positions.Remember(PlacedWindow::UserSiteInputForm, this);
    QDialog::hideEvent(event);
}

void UserSiteInputForm::FillControls() {
    for (int i = 0; i < kFieldCount; ++i) {
        const std::string& value = m_site.*kFields[i].field;
        QWidget* control = m_fields[static_cast<std::size_t>(i)];
        // The casts depend on kFirstMemo matching the kinds of control that the constructor built.
        if (i >= kFirstMemo)
            static_cast<QPlainTextEdit*>(control)->setPlainText(SjisToMemo(value));
        else
            static_cast<QLineEdit*>(control)->setText(SjisToQString(value));
    }
}

void UserSiteInputForm::FormShow() {
    FillControls();
    // Both values are reset so that a close without "更新" reports kCancelled, even after an earlier
    // "更新".
    m_updated = false;
    setResult(kCancelled);
}

void UserSiteInputForm::RenewalButtonClick() {
    for (int i = 0; i < kFieldCount; ++i) {
        QWidget* control = m_fields[static_cast<std::size_t>(i)];
        m_site.*kFields[i].field =
            i >= kFirstMemo ? MemoToSjis(static_cast<QPlainTextEdit*>(control)->toPlainText())
                            : QStringToSjis(static_cast<QLineEdit*>(control)->text());
    }
    // The signal is emitted after every field has been written and before m_updated is set.
    emit SiteStored();
    m_updated = true;
    // Closing goes through reject, which now sees m_updated and ends with kUpdated.
    reject();
}

void UserSiteInputForm::CancelButtonClick() {
    // The controls are refilled from the unchanged site, which discards the edits before closing.
    FillControls();
    m_updated = false;
    reject();
}

void UserSiteInputForm::reject() {
    // Escape, the close box and both buttons all end here. The value passed to done is what exec
    // returns from ShowModal.
    done(m_updated ? kUpdated : kCancelled);
}

}  // namespace kestrel
