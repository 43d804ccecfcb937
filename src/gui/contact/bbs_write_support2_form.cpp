/*
 * A contact form that steps through a sequence of write targets. The constructor adds a list pane,
 * shown through WriteSequenceModel over m_sequence, to the base form's splitter, and adds previous
 * and next buttons. ShowModal stores the sequence and runs the form, and FormShow rewinds it. Each
 * step calls ShowPosition to select the row, refill the message and show the target's site name
 * and URL, and Partner gives the grid row of the current target.
 */
#include "gui/contact/bbs_write_support2_form.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

#include "gui/contact/write_sequence_model.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/util/prompts.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {
namespace {

// The list follows the window's steps only: clicks and keys do nothing.
class IgnoreUserInput final : public QObject {
public:
    using QObject::QObject;

protected:
    // Only mouse presses, releases, double clicks, moves and key presses are swallowed; wheel and
    // other events still reach the viewport, so the list can still be scrolled.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::KeyPress:
                return true;
            default:
                return QObject::eventFilter(watched, event);
        }
    }
};

}  // namespace

BBSWriteSupport2Form::BBSWriteSupport2Form(MailDocument document, const VadodedizGridRows& rows,
                                           Prompts& prompts, ContactServices services,
                                           QWidget* mainWindow)
    : ContactSupportForm({"BBSWriteSupport2Form", QStringLiteral("BBS・メールフォーム連続書き込み"),
                          kMinimumHeight, true},
                         document, std::move(services), mainWindow),
      m_rows(rows),
      m_prompts(prompts) {
    // The list is a pane of its own across the window's width, between the
    // message and the page, so that both columns are seen whole.
    auto* splitter = findChild<QSplitter*>(QStringLiteral("Splitter"));
    auto* box = new QGroupBox(QStringLiteral("書き込みサイト一覧"), splitter);
    box->setObjectName(QStringLiteral("ToListBox"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(4, 4, 4, 4);
    // SetSequence gives the model a pointer to m_sequence, so the sequence must stay in this
    // member for as long as the list shows it.
    m_listModel = new WriteSequenceModel(this);
    m_toListView = new QTreeView(box);
    m_toListView->setObjectName(QStringLiteral("ToListView"));
    m_toListView->setModel(m_listModel);
    m_toListView->setColumnWidth(0, kSiteNameColumnWidth);
    m_toListView->setColumnWidth(1, kUrlColumnWidth);
    // The Part's widths; the URL column takes the rest of the width.
    m_toListView->header()->setStretchLastSection(true);
    m_toListView->setRootIsDecorated(false);
    m_toListView->setUniformRowHeights(true);
    m_toListView->setSortingEnabled(false);
    m_toListView->header()->setSectionsClickable(false);
    m_toListView->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without focus, keyboard focus stays on the page; together with the event filter, this means
    // the selection changes only through ShowPosition.
    m_toListView->setFocusPolicy(Qt::NoFocus);
    // The chosen partner stays highlighted while the page has the focus.
    QPalette palette = m_toListView->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    m_toListView->setPalette(palette);
    m_toListView->viewport()->installEventFilter(new IgnoreUserInput(m_toListView));
    boxLayout->addWidget(m_toListView);
    splitter->insertWidget(1, box);
    // These stretch factors keep the list at its height when the window grows and give the extra
    // height to the page at index 2.
    splitter->setStretchFactor(1, 0);
    splitter->setStretchFactor(2, 1);
    splitter->setSizes({kUpperHeight, kListHeight, kPageHeight});

    m_beforeButton = AddButton("BeforeButton", QStringLiteral("前のサイト"));
    m_nextButton = AddButton("NextButton", QStringLiteral("次のサイト"));
    connect(m_nextButton, &QPushButton::clicked, this, &BBSWriteSupport2Form::NextButtonClick);
    connect(m_beforeButton, &QPushButton::clicked, this, &BBSWriteSupport2Form::BeforeButtonClick);
}

void BBSWriteSupport2Form::SetSequence(WriteSequence sequence) {
    m_sequence = std::move(sequence);
    // The model keeps the member's address, so it is handed over after the move into m_sequence,
    // not the parameter.
    m_listModel->SetSequence(&m_sequence);
}

int BBSWriteSupport2Form::ShowModal(WriteSequence sequence) {
    SetSequence(std::move(sequence));
    return ContactSupportForm::ShowModal();
}

const GridRow* BBSWriteSupport2Form::Partner() const {
    if (m_sequence.Empty()) return nullptr;
    // The row is copied into the mutable m_partner so that a const method can return a pointer,
    // which stays valid until the next call.
    m_partner = m_rows.Row(m_sequence.Current().Row);
    return &m_partner;
}

void BBSWriteSupport2Form::FormShow() {
    ContactSupportForm::FormShow();
    // Rewinding after the base FormShow makes each showing start at the first target, which has
    // none before it, so previous is disabled.
    m_sequence.Rewind();
    ShowPosition();
    m_beforeButton->setEnabled(false);
}

void BBSWriteSupport2Form::FormClose() {
    m_beforeButton->setEnabled(true);
}

void BBSWriteSupport2Form::ShowPosition() {
    if (m_sequence.Empty()) return;
    const QModelIndex item = m_listModel->index(m_sequence.Position(), 0);
    m_toListView->setCurrentIndex(item);
    m_toListView->scrollTo(item);
    FillMessage();
    const WriteTarget& target = m_sequence.Current();
    SetTargetFields(SjisToQString(target.SiteName), SjisToQString(target.Url));
    ShowTarget(SjisToQString(target.Url));
}

void BBSWriteSupport2Form::NextButtonClick() {
    m_beforeButton->setEnabled(true);
    // Previous is enabled on every press, even one that reaches the end; at the end the form stays
    // on the last target and only reports that the run is over.
    if (m_sequence.Next() == WriteSequence::Step::kAtEnd) {
        m_prompts.Information(this, QStringLiteral("終了しました！"));
        return;
    }
    ShowPosition();
}

void BBSWriteSupport2Form::BeforeButtonClick() {
    // At the first target Back reports kAtStart, and the view is left unchanged.
    if (m_sequence.Back() == WriteSequence::Step::kAtStart) {
        m_prompts.Information(this, QStringLiteral("これ以上戻れません！"));
        return;
    }
    ShowPosition();
}

}  // namespace kestrel
