/*
 * Holds the modal CSV import window: it chooses a file, previews it in the shared column panel and
 * runs import passes on the document. Each non-spontaneous show resets the per-opening state and
 * refills the insert-box lists from the document. ChooseFile checks and reads the file before
 * remembering it. The start button validates the choices and the file, runs one pass under the
 * waiting window and reports the outcome. However the window closes, done maps the result to kOk
 * or kNo from the last pass.
 */
#include "gui/import/import_csv_form.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/document/vadodediz_list.h"
#include "core/import/csv_import.h"
#include "core/import/import_texts.h"
#include "gui/app/app_context.h"
#include "gui/import/import_columns_panel.h"
#include "gui/util/dialog_frame.h"
#include "gui/util/fonts.h"
#include "gui/util/prompts.h"

namespace kestrel {
namespace {

// The message texts are UTF-8 strings.
QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

ImportCSVForm::ImportCSVForm(AppContext& context, VadodedizList& document, QWidget* mainWindow)
    : QDialog(mainWindow, DialogFrameFlags(DialogFrame::kCloseBox)),
      m_context(context),
      m_document(document) {
    setObjectName(QStringLiteral("ImportCSVForm"));
    setWindowTitle(QStringLiteral("インポートＣＳＶ"));
    setFont(UiFont());
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_displayButton = new QPushButton(QStringLiteral("CSVファイル表示"), this);
    m_displayButton->setObjectName(QStringLiteral("DisplayCSVFileButton"));
    m_header = new QCheckBox(QStringLiteral("1行目はヘッダである"), this);
    m_header->setObjectName(QStringLiteral("HeaderCheckBox"));
    // The header box starts checked, and ClearButtonClick restores that state.
    m_header->setChecked(true);
    m_fileLabel = new QLabel(this);
    m_fileLabel->setObjectName(QStringLiteral("FileNameLabel"));
    // Plain-text format keeps a file path from being read as rich text.
    m_fileLabel->setTextFormat(Qt::PlainText);
    top->addWidget(m_displayButton);
    top->addWidget(m_header);
    top->addWidget(m_fileLabel, 1);
    layout->addLayout(top);

    m_columns = new ImportColumnsPanel(this);
    layout->addWidget(m_columns, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_startButton = new QPushButton(QStringLiteral("取り込み"), this);
    m_startButton->setObjectName(QStringLiteral("StartImportCSVButton"));
    m_clearButton = new QPushButton(QStringLiteral("クリア"), this);
    m_clearButton->setObjectName(QStringLiteral("ClearButton"));
    m_cancelButton = new QPushButton(QStringLiteral("閉じる"), this);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    for (QPushButton* button : {m_startButton, m_clearButton, m_cancelButton}) {
        // With autoDefault off, pressing Enter in an editable list does not press a button.
        button->setAutoDefault(false);
        button->setMinimumWidth(90);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    resize(900, sizeHint().height());

    connect(m_displayButton, &QPushButton::clicked, this,
            &ImportCSVForm::DisplayCSVFileButtonClick);
    connect(m_startButton, &QPushButton::clicked, this, &ImportCSVForm::StartImportCSVButtonClick);
    connect(m_clearButton, &QPushButton::clicked, this, &ImportCSVForm::ClearButtonClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &ImportCSVForm::CancelButtonClick);
}

void ImportCSVForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore, and must not reset an
    // opening in progress.
    if (event->spontaneous()) return;
    m_imported = false;
    m_changed = false;
    m_displayRow = 0;
    // The lists are refilled on every opening so they follow the document's current insert boxes;
    // this also resets their choice to row 0.
    m_columns->FillInsertBoxes(m_document.InsertBoxes());
}

void ImportCSVForm::DisplayCSVFileButtonClick() {
    FileDialogRequest request;
    request.caption = QStringLiteral("CSVファイルを選択してください");
    request.nameFilters = {QStringLiteral("csvファイル(*.csv)")};
    request.defaultSuffix = QStringLiteral("csv");
    const QString chosen = m_context.prompts->OpenFileName(this, request);
    if (!chosen.isEmpty()) ChooseFile(chosen);
}

void ImportCSVForm::ChooseFile(const QString& chosen) {
    const std::filesystem::path path = chosen.toStdString();
    // The name is checked before anything is read.
    if (!IsCsvFileName(path)) {
        m_context.prompts->Information(this, Text(import_texts::kOnlyCsv));
        return;
    }
    std::string bytes;
    if (!ReadImportFile(path, bytes)) {
        m_context.prompts->Error(this, Text(import_texts::kCannotOpen));
        return;
    }
    // The path and label change only after a successful read, so a failed choice keeps the earlier
    // file.
    m_file = path;
    m_fileLabel->setText(chosen);
    m_columns->SetPreview(CsvPreview(bytes));
}

void ImportCSVForm::StartImportCSVButtonClick() {
    const ImportChoices choices = m_columns->Choices();
    const char* refusal = nullptr;
    // Only kOk passes. Every other result leaves a message and starts no pass.
    switch (CheckCsvImport(choices, m_file)) {
        case CsvImportCheck::kOverlap:
            refusal = import_texts::kOverlap;
            break;
        case CsvImportCheck::kNoChoice:
            refusal = import_texts::kNoChoice;
            break;
        case CsvImportCheck::kNoFile:
            refusal = import_texts::kNoFile;
            break;
        case CsvImportCheck::kFileMissing:
            refusal = import_texts::kFileMissing;
            break;
        case CsvImportCheck::kOk:
            break;
    }
    if (refusal) {
        m_context.prompts->Information(this, Text(refusal));
        return;
    }
    // The pass pumps window events, so the button is disabled to stop a second click from starting
    // a nested pass.
    m_startButton->setEnabled(false);
    const ImportSettings settings = m_columns->Settings();
    const bool header = m_header->isChecked();
    // A local copy is captured by the lambda, since the pass runs inside the waiting window's
    // event loop.
    const std::filesystem::path file = m_file;
    const ImportOutcome outcome =
        RunImportPass(m_context, m_document, ImportLoading::kCsv, this,
                      [&](ImportJob& job) { job.ImportCsv(file, header, choices, settings); });
    // Any result other than kFailed counts as imported, including a stop at exhausted entry ids. A
    // later failed pass turns this back to false.
    m_imported = outcome.result != ImportResult::kFailed;
    // m_changed only ever becomes true within an opening, so an earlier successful pass is not
    // forgotten.
    if (outcome.Changed()) m_changed = true;
    m_displayRow = ImportDisplayRow(settings, m_document.InsertBoxes());
    ReportImportOutcome(m_context, this, outcome.result, import_texts::kCsvDone,
                        import_texts::kCsvFailed);
    m_startButton->setEnabled(true);
}

void ImportCSVForm::ClearButtonClick() {
    m_columns->Reset();
    m_header->setChecked(true);
    m_file.clear();
    m_fileLabel->clear();
}

void ImportCSVForm::CancelButtonClick() {
    // The code passed is ignored by done below.
    done(kOk);
}

void ImportCSVForm::done(int) {
    // Closing by the close box or Escape also arrives here through QDialog's reject, so every way
    // out reports the last pass's result.
    QDialog::done(m_imported ? kOk : kNo);
}

}  // namespace kestrel
