#pragma once
// One step of the undo history: what one command of the user changed in the
// document, kept as what is needed to take it back (and, once taken back, to
// make it again). Only what changed is kept: the old texts and numbers of
// the fields a write changed, the records a deletion removed, the places of
// the records a command added, and the settings holders the command changed.
//
// Applying a step turns it into its opposite: applied once it takes the
// command back, applied again it makes the command again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/document/vadodediz_document.h"
#include "core/list/record_block.h"
#include "core/settings/document_settings.h"
#include "core/settings/insert_box_list.h"
#include "core/settings/user_site.h"

namespace kestrel {

// The commands a step can stand for; the window names them.
enum class UndoStepKind : std::uint8_t {
    kChange,        // changes made outside any command's step
    kEdit,          // the record editor
    kNewRecord,     // a new record (with its first edit)
    kDelete,        // deleting records (count: how many)
    kImport,        // a CSV or HTML import
    kLinkCheck,     // a link-check run
    kInsertBoxAdd,  // the insert-box operations
    kInsertBoxEdit,
    kInsertBoxDelete,
    kOtherSettings,  // the other-settings window's settings
    kUserSite,       // the user-site window
    kEntryNumber,    // the entry-ID counter reset
};

struct UndoStepName {
    UndoStepKind kind = UndoStepKind::kChange;
    std::int32_t count = 0;  // records concerned, where the kind counts them

    friend bool operator==(const UndoStepName&, const UndoStepName&) = default;
};

// One record's fields, as the history reads them just before a write.
struct RecordImage {
    std::string texts[VadodedizDataSet::kTextCount];
    VadodedizNumbers numbers;

    void Read(const VadodedizDataSource& store, std::int32_t index);
};

class UndoStep final {
public:
    explicit UndoStep(UndoStepName name) : m_name(name) {}

    const UndoStepName& Name() const { return m_name; }
    void SetCount(std::int32_t count) { m_name.count = count; }
    bool Empty() const;

    // ---- recording, in the order the changes happen ----
    // A record was appended at index.
    void RecordAdded(std::int32_t index);
    // Record index was written; old is what it held before. The fields that
    // differ are kept.
    void RecordWritten(const VadodedizDataSource& store, std::int32_t index,
                       const RecordImage& old);
    // The records at indices are about to be removed.
    void RecordsDeleting(const VadodedizDataSource& store, std::span<const std::int32_t> indices);
    // The holders as they were before the step; those that differ from their
    // value in parts are kept.
    void KeepChangedSettings(const DocumentSettings& settings, const InsertBoxList& boxes,
                             const UserSite& site, const VadodedizDocumentParts& parts);

    // Takes the step back (undo = true) or makes it again. The store and the
    // holders must be as the step left them (or as taking it back left them).
    void Apply(const VadodedizDocumentParts& parts, bool undo);

    // The memory the step holds.
    std::size_t Bytes() const;

private:
    // What applying one operation does to the store.
    struct Operation {
        enum Kind : std::uint8_t {
            kFields,  // set the kept fields of one record (and keep its present ones)
            kRemove,  // remove the records at the block's indices (and keep them)
            kInsert,  // put the block's records back
        };
        Kind kind = kFields;
        std::int32_t index = 0;  // kFields: the record
        std::uint32_t mask = 0;  // kFields: text slots in bits 0-13, numbers in 14-23
        std::uint32_t at = 0;    // kFields: offset in m_fields; else the block's position
    };
    void ApplyOperation(Operation& op, VadodedizDataSource& store, std::string& fields);

    UndoStepName m_name;
    std::vector<Operation> m_operations;
    // The kept fields of the kFields operations, one after another: a text
    // as a 2-byte length and its bytes, a number as 4 bytes.
    std::string m_fields;
    std::vector<RecordBlock> m_blocks;
    std::optional<DocumentSettings> m_settings;
    std::optional<InsertBoxList> m_insertBoxes;
    std::optional<UserSite> m_site;
};

}  // namespace kestrel
