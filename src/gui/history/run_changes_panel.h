#pragma once
// "変化" of the history window: the runs, newest first, and for the chosen
// one what changed for each partner since its previous check (entry ID, site
// name, change, before, after), in grid order (core/history/run_changes.h).

#include <QGroupBox>

class QComboBox;
class QTableWidget;

namespace kestrel {

class CheckHistoryStore;

class RunChangesPanel final : public QGroupBox {
    Q_OBJECT
public:
    explicit RunChangesPanel(QWidget* parent);

    // The runs of store (null: none); the newest is chosen. False when a
    // read of the history failed (the panel is then empty).
    bool Load(const CheckHistoryStore* store);
    void Clear();

    QComboBox* RunCombo() const { return m_runs; }
    QTableWidget* ChangesTable() const { return m_table; }

signals:
    // A read of the history failed while a run was being shown.
    void ReadFailed();

private slots:
    void RunComboChange(int index);

private:
    const CheckHistoryStore* m_store = nullptr;
    QComboBox* m_runs = nullptr;
    QTableWidget* m_table = nullptr;
};

}  // namespace kestrel
