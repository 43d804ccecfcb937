/*
 * Runs the column-assignment step of the HTML import as a modal dialog made of an
 * ImportColumnsPanel and back, import and close buttons. The caller hands it a grid through
 * SetRows before exec. Each show started by the program refreshes the panel's insert boxes from
 * the document and its preview from the first grid rows. The import button checks the panel's
 * choices, then runs one import pass over the grid's rows and records whether it imported, whether
 * the document changed and which row to display. Each way out ends with kBack or kClose, so the
 * caller knows whether to stay open.
 */
#include "gui/import/import_html2_form.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/document/vadodediz_list.h"
#include "core/import/alignment_grid.h"
#include "core/import/import_texts.h"
#include "gui/app/app_context.h"
#include "gui/import/import_columns_panel.h"
#include "gui/util/dialog_frame.h"
#include "gui/util/fonts.h"
#include "gui/util/prompts.h"

namespace kestrel {

ImportHtml2Form::ImportHtml2Form(AppContext& context, VadodedizList& document, QWidget* parent)
    : QDialog(parent, DialogFrameFlags(DialogFrame::kCloseBox)),
      m_context(context),
      m_document(document) {
    setObjectName(QStringLiteral("ImportHtml2Form"));
    setWindowTitle(QStringLiteral("インポートHTML"));
    setFont(UiFont());
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    m_columns = new ImportColumnsPanel(this);
    layout->addWidget(m_columns, 1);
    auto* buttons = new QHBoxLayout;
    m_beforeButton = new QPushButton(QStringLiteral("<<前へ"), this);
    m_beforeButton->setObjectName(QStringLiteral("BeforeButton"));
    m_startButton = new QPushButton(QStringLiteral("取り込み"), this);
    m_startButton->setObjectName(QStringLiteral("StartImportHtmlButton"));
    m_cancelButton = new QPushButton(QStringLiteral("閉じる"), this);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(m_beforeButton);
    buttons->addStretch(1);
    // Turning off auto-default keeps Enter from pressing whichever of these buttons has focus, and
    // 90 gives all three a common minimum width.
    for (QPushButton* button : {m_beforeButton, m_startButton, m_cancelButton}) {
        button->setAutoDefault(false);
        button->setMinimumWidth(90);
    }
    // The stretch added above leaves "<<前へ" alone on the left and puts these two on the right.
    buttons->addWidget(m_startButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    // The width is fixed at 900; the height comes from the layout's size hint.
    resize(900, sizeHint().height());

    connect(m_startButton, &QPushButton::clicked, this,
            &ImportHtml2Form::StartImportHtmlButtonClick);
    connect(m_beforeButton, &QPushButton::clicked, this, &ImportHtml2Form::BeforeButtonClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &ImportHtml2Form::CancelButtonClick);
}

void ImportHtml2Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example a restore after minimising, so
    // the state below is reset only once per visit.
    if (event->spontaneous()) return;
    // Imported() reports only the imports of this visit.
    m_imported = false;
    m_columns->FillInsertBoxes(m_document.InsertBoxes());
    std::vector<std::vector<std::string>> preview;
    if (m_grid) {
        // With no grid the preview stays empty; with 3 grid rows and a larger kPreviewRows, all 3
        // rows are copied.
        for (int r = 0; r < m_grid->RowCount() && r < ImportColumnsPanel::kPreviewRows; ++r)
            preview.emplace_back(m_grid->RowAt(r).begin(), m_grid->RowAt(r).end());
    }
    m_columns->SetPreview(preview);
}

void ImportHtml2Form::StartImportHtmlButtonClick() {
    const ImportChoices choices = m_columns->Choices();
    // An overlap or a missing choice shows a message and returns before anything is imported, with
    // the button still enabled.
    switch (CheckImportChoices(choices)) {
        case ImportChoiceCheck::kOverlap:
            m_context.prompts->Information(this, QString::fromUtf8(import_texts::kOverlap));
            return;
        case ImportChoiceCheck::kNoChoice:
            m_context.prompts->Information(this, QString::fromUtf8(import_texts::kNoChoice));
            return;
        case ImportChoiceCheck::kOk:
            break;
    }
    // The button stays disabled until the pass and its report are finished, so it cannot start a
    // second pass.
    m_startButton->setEnabled(false);
    const ImportSettings settings = m_columns->Settings();
    const std::vector<std::vector<std::string>> rows =
        m_grid ? m_grid->ImportRows() : std::vector<std::vector<std::string>>{};
    const ImportOutcome outcome =
        RunImportPass(m_context, m_document, ImportLoading::kHtml, this,
                      [&](ImportJob& job) { job.ImportRows(rows, choices, settings); });
    // Any result other than kFailed counts as imported.
    m_imported = outcome.result != ImportResult::kFailed;
    // m_changed is only ever set here and only cleared by ForgetChanges, so it spans several
    // imports and visits.
    if (outcome.Changed()) m_changed = true;
    // The display row is worked out after the pass, from the settings and the insert boxes as the
    // pass left them.
    m_displayRow = ImportDisplayRow(settings, m_document.InsertBoxes());
    ReportImportOutcome(m_context, this, outcome.result, import_texts::kHtmlDone,
                        import_texts::kHtmlFailed);
    m_startButton->setEnabled(true);
}

void ImportHtml2Form::BeforeButtonClick() {
    done(kBack);
}

void ImportHtml2Form::CancelButtonClick() {
    done(kClose);
}

// Escape and the title-bar close come here and return kBack, like "<<前へ", so the first import
// window stays open.
void ImportHtml2Form::reject() {
    done(kBack);
}

}  // namespace kestrel
