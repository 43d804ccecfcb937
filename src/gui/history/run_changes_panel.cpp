/*
 * Shows the runs held by a history store in a drop-down list and, in a five-column table, the
 * changes recorded for the chosen run. Load resets the panel, takes the run list from the store,
 * adds the runs in reverse order and then shows the first entry. Each list item keeps its run id
 * as item data. RunComboChange reads that run's changes through m_store and refills the table, or
 * emits ReadFailed. The store is not owned: it is kept only after a good read, Clear drops it, and
 * it must stay valid while the panel can still read from it.
 */
#include "gui/history/run_changes_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <vector>

#include "core/history/check_history_store.h"
#include "core/history/history_texts.h"
#include "core/history/run_changes.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {
namespace {

// Cells are read-only because the flags omit ItemIsEditable. The tooltip repeats the text so that
// a value cut off by a narrow column can still be read.
QTableWidgetItem* Item(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setToolTip(text);
    return item;
}

}  // namespace

RunChangesPanel::RunChangesPanel(QWidget* parent) : QGroupBox(QStringLiteral("変化"), parent) {
    setObjectName(QStringLiteral("ChangesGroup"));
    m_runs = new QComboBox(this);
    m_runs->setObjectName(QStringLiteral("RunCombo"));
    m_table = new QTableWidget(0, 5, this);
    m_table->setObjectName(QStringLiteral("ChangesTable"));
    m_table->setHorizontalHeaderLabels({"ID", "サイト名", "変化", "前", "後"});
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(22);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->horizontalHeader()->setStretchLastSection(true);
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(QStringLiteral("点検"), this));
    row->addWidget(m_runs, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_table);
    connect(m_runs, &QComboBox::currentIndexChanged, this, &RunChangesPanel::RunComboChange);
}

void RunChangesPanel::Clear() {
    m_store = nullptr;
    // The blocker stops clear() from firing currentIndexChanged. With m_store already null, that
    // signal would only empty the table again.
    const QSignalBlocker block(m_runs);
    m_runs->clear();
    m_table->setRowCount(0);
}

bool RunChangesPanel::Load(const CheckHistoryStore* store) {
    Clear();
    // A null store is not a failure: the panel simply stays empty.
    if (!store) return true;
    const std::vector<HistoryRun> runs = store->Runs();
    // On a failed read, m_store stays null, so later choices in the list read nothing.
    if (store->ReadResult() != HistoryOpenResult::kOk) return false;
    m_store = store;
    {
        const QSignalBlocker block(m_runs);
        // Reverse iteration puts the last element of Runs() at list position 0.
        for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
            m_runs->addItem(
                QStringLiteral("%1  %2").arg(QString::fromStdString(HistoryTimeText(run->started)),
                                             SjisToQString(HistoryModeText(run->mode))),
                QVariant::fromValue<qlonglong>(run->id));
        }
    }
    // This must be called directly, since the blocked signal never reported index 0.
    if (m_runs->count() > 0) RunComboChange(0);
    // The store's result is read again after the first run's changes have been loaded, so the
    // return value reflects the state after that read too.
    return store->ReadResult() == HistoryOpenResult::kOk;
}

void RunChangesPanel::RunComboChange(int index) {
    m_table->setRowCount(0);
    // The index is -1 when the list is emptied.
    if (!m_store || index < 0) return;
    // The run id is the qlonglong stored as item data in Load.
    const RunChangeList changes = ReadRunChanges(*m_store, m_runs->itemData(index).toLongLong());
    if (changes.result != HistoryOpenResult::kOk) {
        emit ReadFailed();
        return;
    }
    // Setting the row count first makes every setItem row below a valid row.
    m_table->setRowCount(static_cast<int>(changes.rows.size()));
    for (int r = 0; r < static_cast<int>(changes.rows.size()); ++r) {
        const RunChangeRow& c = changes.rows[static_cast<std::size_t>(r)];
        m_table->setItem(r, 0, Item(SjisToQString(c.entryId)));
        m_table->setItem(r, 1, Item(SjisToQString(c.siteName)));
        // The change kind's name is converted as Latin-1 from its data and size, unlike the other
        // cells, which are Shift_JIS.
        m_table->setItem(
            r, 2,
            Item(QString::fromLatin1(ChangeKindName(c.kind).data(),
                                     static_cast<qsizetype>(ChangeKindName(c.kind).size()))));
        m_table->setItem(r, 3, Item(SjisToQString(c.before)));
        m_table->setItem(r, 4, Item(SjisToQString(c.after)));
    }
    m_table->resizeColumnsToContents();
}

}  // namespace kestrel
