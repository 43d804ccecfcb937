#pragma once
// The undo history of one open document: its steps, how far they are taken
// back, and which point of the history the document file holds.
//
// The history hears the partner store's changes (it is the store's change
// observer) and puts them into the step that is open: a command opens a step
// with Begin, every change until the matching End belongs to it, and a step
// may hold steps of its own (they join the outer one). A change made while
// no step is open joins a step of the kind kChange, which the next command,
// undo, redo or save closes. The settings holders are compared at End with
// their copies from Begin, and kept whole when they changed.
//
// At most kMaxSteps steps are kept, and the oldest go while the steps hold
// more than kMaxBytes (the newest step always stays).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "core/document/undo_step.h"
#include "core/document/vadodediz_document.h"
#include "core/list/record_change_observer.h"

namespace kestrel {

class UndoHistory final : public RecordChangeObserver {
public:
    static constexpr std::size_t kMaxSteps = 100;
    static constexpr std::size_t kMaxBytes = std::size_t{40} << 20;

    explicit UndoHistory(VadodedizDocumentParts parts);
    ~UndoHistory() override;

    // ---- steps ----
    void Begin(UndoStepName name);
    // Ends the step Begin opened; true when that closed the outermost step
    // and it changed something.
    bool End();
    bool InStep() const { return m_depth > 0; }
    // The count of the open outermost step (a deletion knows it only after).
    void SetStepCount(std::int32_t count);

    // ---- moving through the history ----
    bool CanUndo() const;
    bool CanRedo() const;
    // The step Undo / Redo would take back or make again.
    std::optional<UndoStepName> UndoName() const;
    std::optional<UndoStepName> RedoName() const;
    // False (nothing done) inside a step or with nothing to take back.
    bool Undo();
    bool Redo();

    // ---- the document file ----
    // The document file now holds the present state.
    void MarkSaved();
    // The present state is the one the file holds.
    bool AtSavedPoint() const;
    // No steps; the present state is the file's (a document read or started).
    void Clear();

    std::size_t StepCount() const { return m_steps.size(); }
    std::size_t UndoCount() const { return m_position; }
    // The memory the steps hold.
    std::size_t Bytes() const;

    // RecordChangeObserver
    void RecordAdded(const VadodedizDataSource& store, std::int32_t index) override;
    void RecordWriting(const VadodedizDataSource& store, std::int32_t index) override;
    void RecordWritten(const VadodedizDataSource& store, std::int32_t index) override;
    void RecordsDeleting(const VadodedizDataSource& store,
                         std::span<const std::int32_t> indices) override;
    void StoreCleared() override;

private:
    // The step changes go into: the open one, else the loose-change step.
    UndoStep& Recording();
    void CloseLooseStep() { m_looseOpen = false; }
    // Puts a finished step on top, dropping the steps that were taken back.
    void Push(std::unique_ptr<UndoStep> step);
    void Trim();

    VadodedizDocumentParts m_parts;
    std::deque<std::unique_ptr<UndoStep>> m_steps;
    std::size_t m_position = 0;  // steps [0, position) are done
    // The position the file holds; none when that state was dropped.
    std::optional<std::size_t> m_saved = 0;
    bool m_applying = false;

    // The open step and the holders as they were when it began.
    int m_depth = 0;
    std::unique_ptr<UndoStep> m_open;
    std::optional<DocumentSettings> m_settingsBefore;
    std::optional<InsertBoxList> m_insertBoxesBefore;
    std::optional<UserSite> m_siteBefore;
    // The open step was emptied by Clear: it ends without a trace.
    bool m_openVoid = false;
    // The top step takes loose changes.
    bool m_looseOpen = false;

    RecordImage m_writing;
};

}  // namespace kestrel
