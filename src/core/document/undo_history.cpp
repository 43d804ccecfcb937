/*
 * Collects the store's changes into undo steps and moves through them. Begin and End nest through
 * m_depth; only the outermost pair opens and closes m_open, and the holders copied at Begin let
 * End keep the ones that changed. Changes made outside a step join a loose kChange step on top
 * until CloseLooseStep. m_position divides done steps from undone ones, and Push and Trim keep
 * m_saved in line with it or drop it.
 */
#include "core/document/undo_history.h"

namespace kestrel {

UndoHistory::UndoHistory(VadodedizDocumentParts parts) : m_parts(parts) {
    m_parts.Store.SetChangeObserver(this);
}

UndoHistory::~UndoHistory() {
    m_parts.Store.SetChangeObserver(nullptr);
}

void UndoHistory::Begin(UndoStepName name) {
    // Inner Begins only count depth, so their changes join the outer step and their names are
    // ignored.
    if (m_depth++ > 0) return;
    CloseLooseStep();
    m_open = std::make_unique<UndoStep>(name);
    m_settingsBefore = m_parts.Settings;
    m_insertBoxesBefore = m_parts.InsertBoxes;
    m_siteBefore = m_parts.Site;
}

bool UndoHistory::End() {
    // An End without a matching Begin returns false and leaves the depth at zero.
    if (m_depth == 0 || --m_depth > 0) return false;
    std::unique_ptr<UndoStep> step = std::move(m_open);
    step->KeepChangedSettings(*m_settingsBefore, *m_insertBoxesBefore, *m_siteBefore, m_parts);
    m_settingsBefore.reset();
    m_insertBoxesBefore.reset();
    m_siteBefore.reset();
    const bool keep = !m_openVoid && !step->Empty();
    m_openVoid = false;
    if (!keep) return false;
    Push(std::move(step));
    return true;
}

void UndoHistory::SetStepCount(std::int32_t count) {
    if (m_open) m_open->SetCount(count);
}

void UndoHistory::Push(std::unique_ptr<UndoStep> step) {
    // What was taken back can no longer be made again.
    m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_position), m_steps.end());
    // A saved position past the new top names a state that only the erased steps reached; e.g.
    // with saved 4 and position 3, pushing drops it.
    if (m_saved && *m_saved > m_position) m_saved.reset();
    m_steps.push_back(std::move(step));
    m_position = m_steps.size();
    Trim();
}

void UndoHistory::Trim() {
    std::size_t bytes = Bytes();
    // Each dropped front step shifts every index down by one; a saved position of 0 was the state
    // before that step, so it is lost.
    while (m_steps.size() > 1 && (m_steps.size() > kMaxSteps || bytes > kMaxBytes)) {
        bytes -= m_steps.front()->Bytes();
        m_steps.pop_front();
        --m_position;
        if (m_saved) {
            if (*m_saved == 0)
                m_saved.reset();
            else
                --*m_saved;
        }
    }
}

UndoStep& UndoHistory::Recording() {
    if (m_open) return *m_open;
    // Only a loose top step that has not been undone is reused; otherwise a new kChange step is
    // pushed.
    if (!m_looseOpen || m_position == 0 || m_position != m_steps.size()) {
        Push(std::make_unique<UndoStep>(UndoStepName{UndoStepKind::kChange, 0}));
        m_looseOpen = true;
    }
    return *m_steps.back();
}

bool UndoHistory::CanUndo() const {
    return m_depth == 0 && m_position > 0;
}

bool UndoHistory::CanRedo() const {
    return m_depth == 0 && m_position < m_steps.size();
}

std::optional<UndoStepName> UndoHistory::UndoName() const {
    if (!CanUndo()) return std::nullopt;
    return m_steps[m_position - 1]->Name();
}

std::optional<UndoStepName> UndoHistory::RedoName() const {
    if (!CanRedo()) return std::nullopt;
    return m_steps[m_position]->Name();
}

bool UndoHistory::Undo() {
    if (!CanUndo()) return false;
    CloseLooseStep();
    // m_applying makes the observer callbacks skip recording, so applying a step does not record
    // itself.
    m_applying = true;
    m_steps[m_position - 1]->Apply(m_parts, true);
    m_applying = false;
    --m_position;
    return true;
}

bool UndoHistory::Redo() {
    if (!CanRedo()) return false;
    CloseLooseStep();
    m_applying = true;
    m_steps[m_position]->Apply(m_parts, false);
    m_applying = false;
    ++m_position;
    return true;
}

void UndoHistory::MarkSaved() {
    CloseLooseStep();
    m_saved = m_position;
}

bool UndoHistory::AtSavedPoint() const {
    return m_saved && *m_saved == m_position;
}

void UndoHistory::Clear() {
    m_steps.clear();
    m_position = 0;
    // An empty history counts as saved at position 0. An open step is emptied and marked void so
    // that its End pushes nothing.
    m_saved = 0;
    m_looseOpen = false;
    if (m_open) {
        m_open = std::make_unique<UndoStep>(m_open->Name());
        m_openVoid = true;
    }
}

std::size_t UndoHistory::Bytes() const {
    std::size_t bytes = 0;
    for (const auto& step : m_steps) bytes += step->Bytes();
    return bytes;
}

void UndoHistory::RecordAdded(const VadodedizDataSource&, std::int32_t index) {
    if (!m_applying) Recording().RecordAdded(index);
}

void UndoHistory::RecordWriting(const VadodedizDataSource& store, std::int32_t index) {
    // Keeps the record as it is before the write, for RecordWritten to compare against.
    if (!m_applying) m_writing.Read(store, index);
}

void UndoHistory::RecordWritten(const VadodedizDataSource& store, std::int32_t index) {
    if (!m_applying) Recording().RecordWritten(store, index, m_writing);
}

void UndoHistory::RecordsDeleting(const VadodedizDataSource& store,
                                  std::span<const std::int32_t> indices) {
    if (!m_applying) Recording().RecordsDeleting(store, indices);
}

void UndoHistory::StoreCleared() {
    // Nothing recorded before fits the empty store.
    Clear();
}

}  // namespace kestrel
