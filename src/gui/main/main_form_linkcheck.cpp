// The link-check commands of the main window: the link-check job over all
// rows or the selected rows with its progress window, and the link-status
// summary.
#include <QAction>

#include <algorithm>
#include <optional>

#include "core/check/check_texts.h"
#include "core/check/link_check_run.h"
#include "core/check/spawned_page_renderer.h"
#include "core/history/run_changes.h"
#include "core/jobs/link_check_job.h"
#include "core/util/function_id.h"
#include "gui/grid/vadodediz_grid_model.h"
#include "gui/grid/vadodediz_grid_rows.h"
#include "gui/history/history_commands.h"
#include "gui/linkcheck/link_check_form.h"
#include "gui/linkcheck/link_check_ini.h"
#include "gui/linkcheck/link_check_services.h"
#include "gui/linkcheck/link_condition_form.h"
#include "gui/main/main_form.h"
#include "gui/util/prompts.h"
#include "gui/util/sjis_qstring.h"
#include "ui_main_form.h"

namespace kestrel {
namespace {

// Object names of the two run commands, index 0 over all rows and index 1 over the selected rows;
// they must match the names BuildMenus registers, since Command looks the actions up by name.
const char* const kRunCommands[2] = {"MenuExecuteLinkCheck", "MenuExecuteSelectLinkCheck"};

}  // namespace

// Builds the link-check services, then enables and connects the three commands, which AddCommand
// left disabled. It must run after BuildMenus, because the actions returned by Command are used
// without a null check, and before any run, since the runs use m_linkCheck.
void MainForm::ConnectLinkCheckCommands() {
    m_linkCheck = new LinkCheckServices(m_ui->Memo, this);
    QAction* all = Command(QString::fromLatin1(kRunCommands[0]));
    QAction* selected = Command(QString::fromLatin1(kRunCommands[1]));
    QAction* condition = Command(QStringLiteral("MenuViewVadodediz"));
    for (QAction* action : {all, selected, condition}) action->setEnabled(true);
    // The tool buttons LinkCheckSpeedButton and SelectLinkCheckSpeedButton
    // run these actions and grey themselves out meanwhile.
    connect(all, &QAction::triggered, this, &MainForm::MenuExecuteLinkCheckClick);
    connect(selected, &QAction::triggered, this, &MainForm::MenuExecuteSelectLinkCheckClick);
    connect(condition, &QAction::triggered, this, &MainForm::MenuViewVadodedizClick);
}

// Makes the progress window on first use and keeps it for later runs; it shares the services' log,
// so ConnectLinkCheckCommands must have run first.
LinkCheckForm* MainForm::LinkCheckWindow() {
    if (!m_linkCheckForm) {
        m_linkCheckForm = new LinkCheckForm(m_context, m_positions, m_linkCheck->Log(), this);
        // The rows the run has checked are drawn again.
        m_linkCheckForm->SetRowsCheckedHandler(
            [this](int first, int last) { m_gridModel->RowsChanged(first, last); });
    }
    return m_linkCheckForm;
}

// Made once over the main window's rows and reused by every later opening.
LinkConditionForm* MainForm::LinkCondition() {
    if (!m_linkConditionForm) m_linkConditionForm = new LinkConditionForm(m_rows, this);
    return m_linkConditionForm;
}

void MainForm::MenuExecuteLinkCheckClick() {
    SetCurrentFunctionId(kFnMainFormMenuExecuteLinkCheckClick);
    RunLinkCheckCommand(LinkCheckMode::kAllRows);
}

void MainForm::MenuExecuteSelectLinkCheckClick() {
    SetCurrentFunctionId(kFnMainFormMenuExecuteSelectLinkCheckClick);
    RunLinkCheckCommand(LinkCheckMode::kSelectedRows);
}

// Reads the INI file anew on each run, so changed job and retry counts apply to the next run. The
// job, the renderer and the options live on this stack frame, and the progress window only borrows
// the job while its modal loop runs.
void MainForm::RunLinkCheckCommand(LinkCheckMode mode) {
    SetStatusText(QString());
    LinkCheckJobOptions options;
    options.mode = mode;
    const LinkCheckIni ini = ReadLinkCheckIni(m_context.IniPath());
    options.jobs = ini.jobs;
    options.retries = ini.retries;
    options.recordHistory = true;
    options.save = LinkCheckSave::kLeaveToUser;  // the user saves
    options.clock = m_linkCheck->Clock();
    // Pages built by scripts get a second look when the user turned it on.
    std::optional<SpawnedPageRenderer> renderer;
    if (ini.renderPages) {
        renderer.emplace(SpawnedPageRendererOptions{.program = FindRenderProgram()});
        options.renderer = &*renderer;
    }
    LinkCheckJob job(m_document, m_linkCheck->Net(), m_linkCheck->Log(), options);
    // With no rows nothing is said; with no URL the user is told and the focus returns to the
    // list; only kProceed goes on to the run.
    switch (job.Precondition()) {
        case LinkCheckCommandCheck::kNoRows:
            return;
        case LinkCheckCommandCheck::kNoUrl:
            m_context.prompts->Information(this, SjisToQString(CheckTexts().NoUrlInList));
            SetFocusForVisibleList();
            return;
        case LinkCheckCommandCheck::kProceed:
            break;
    }
    SetStatusText(QStringLiteral("相互リンクの点検中..."));

    // The window starts the job, shows its progress and closes when it
    // finished; the run works on the job's thread meanwhile.
    LinkCheckForm* form = LinkCheckWindow();
    const VadodedizGridRows& rows = m_rows;
    // The run starts at the selection's first row, but never below 1: a selection starting at row
    // 0 gives 1, one starting at row 5 gives 5, and a run over all rows always starts at 1.
    const int firstRow =
        mode == LinkCheckMode::kSelectedRows ? std::max(1, rows.Selection.StartRow) : 1;
    job.SetObserver(form);
    form->SetJob(&job, firstRow);
    form->SetMinimisedQuery(m_linkCheck->MinimisedQuery());
    const int result = form->exec();
    // Detached right after exec, since the job goes out of scope at the end of this method while
    // the window is kept.
    form->SetJob(nullptr, 1);

    // Any other result counts as a failure; a stopped run still counts as done, and its history's
    // notices and changes are reported.
    if (result == LinkCheckForm::kRunDone) {
        SetStatusText(
            HistoryCommands::StatusWithNotices(job.EndReason() == LinkCheckEndReason::kStopped
                                                   ? QStringLiteral("相互リンクの点検途中終了．")
                                                   : QStringLiteral("相互リンクの点検正常終了．"),
                                               job.History()));
        NotifyChanges(job.History().RunId());
    } else {
        SetStatusText(QStringLiteral("相互リンクの点検失敗．"));
        m_context.prompts->Error(this, QStringLiteral("相互リンクの点検処理に失敗しました！"));
    }
    // Done on both paths, after the job's history has been read.
    job.Run().ResetStop();
    SetFocusForVisibleList();
}

void MainForm::MenuViewVadodedizClick() {
    SetCurrentFunctionId(kFnMainFormMenuViewVadodedizClick);
    SetStatusText(QString());
    SetStatusText(QStringLiteral("リンク状況表示．"));
    LinkCondition()->exec();
    SetFocusForVisibleList();
}

// Only a run with a nonzero id in a document that has a file path is reported. The changes are
// read back from that file, and the notifier is called only when it is set, the read succeeded and
// at least one row changed.
void MainForm::NotifyChanges(std::int64_t runId) {
    if (runId == 0 || !m_document.HasPath()) return;
    const RunChangeList changes = ReadRunChanges(m_document.Path(), runId);
    if (changes.result != HistoryOpenResult::kOk || changes.rows.empty()) return;
    if (m_linkCheck->Notify()) m_linkCheck->Notify()(ChangeNotificationOf(changes));
}

}  // namespace kestrel
