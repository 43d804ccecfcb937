#pragma once
// The open Vadodediz list: everything that belongs to one list document (the
// partner store, the display order that says what the list shows, the per-document settings, the
// insert boxes, the user site), its path and its modified flag. It opens,
// saves, saves as and starts afresh, and tells its listeners what happened.
// The main window, the other windows, the link-check run and the command-line
// tools all work on this one object.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/undo_history.h"
#include "core/document/vadodediz_document.h"
#include "core/list/display_order.h"
#include "core/list/entry_id.h"
#include "core/list/vadodediz_data_source.h"
#include "core/settings/credential_store.h"
#include "core/settings/document_settings.h"
#include "core/settings/insert_box_list.h"
#include "core/settings/user_site.h"

namespace kestrel {

// The outcome of opening or saving: the reader's or writer's result, the file
// it concerns, and a reason a person can read (errno text and the like).
struct DocumentOutcome {
    DocumentResult Result = DocumentResult::kOk;
    std::filesystem::path File;
    std::string Reason;

    bool Ok() const { return Result == DocumentResult::kOk; }
    // "the file cannot be opened: /path/list.vaz (Permission denied)" and the like.
    std::string Describe() const;
};

// Hears what happens to the document. Every member has an empty default.
class VadodedizListListener {
public:
    virtual ~VadodedizListListener() = default;
    // The modified flag went from clear to set.
    virtual void DocumentChanged() {}
    // The document was emptied (new document, or a failed open).
    virtual void DocumentReset() {}
    // A document was read from its file.
    virtual void DocumentOpened() {}
    // The document was written to its file.
    virtual void DocumentSaved() {}
    // A command's step changed the document (it is now on the undo history).
    virtual void DocumentStepRecorded(const UndoStepName& /*name*/) {}
    // Undo or redo changed the document. The display order was emptied:
    // show the records anew.
    virtual void DocumentStepApplied() {}
};

class VadodedizList final {
public:
    // credentials keeps the login passwords (may be null: they are dropped).
    explicit VadodedizList(CredentialStore* credentials = nullptr);
    ~VadodedizList();
    VadodedizList(const VadodedizList&) = delete;
    VadodedizList& operator=(const VadodedizList&) = delete;

    VadodedizDataSource& Store() { return *m_store; }
    const VadodedizDataSource& Store() const { return *m_store; }
    // Which partners the list shows, in which order, and the selection.
    DisplayOrder& Order() { return m_order; }
    const DisplayOrder& Order() const { return m_order; }
    DocumentSettings& Settings() { return m_settings; }
    const DocumentSettings& Settings() const { return m_settings; }
    InsertBoxList& InsertBoxes() { return m_insertBoxes; }
    const InsertBoxList& InsertBoxes() const { return m_insertBoxes; }
    UserSite& Site() { return m_site; }
    const UserSite& Site() const { return m_site; }
    VadodedizDocumentParts Parts() { return {*m_store, m_settings, m_insertBoxes, m_site}; }

    // ---- entry IDs ----
    // The document gives out its entry IDs itself, by the rule and from the
    // counter of its settings; every ID advances the counter. Work that adds
    // records issues their IDs inside its step, so that undo takes the
    // counter back together with the records.
    EntryIdIssuer EntryIds() {
        return {m_settings.EntryIdSymbol, m_settings.EntryIdDigits, m_settings.NextEntryNumber};
    }
    // False when a further ID would repeat one already given out.
    bool CanIssueEntryId() const {
        return CanIssueEntryNumber(m_settings.EntryIdDigits, m_settings.NextEntryNumber);
    }
    // The next ID with the last two digits of year; the counter advances.
    std::string IssueEntryId(int year) { return EntryIds().Issue(year); }

    void SetCredentials(CredentialStore* credentials) { m_credentials = credentials; }
    CredentialStore* Credentials() const { return m_credentials; }

    // The document's path as the user named it (empty for a new document).
    const std::filesystem::path& Path() const { return m_path; }
    bool HasPath() const { return !m_path.empty(); }
    void SetPath(std::filesystem::path path) { m_path = std::move(path); }
    void ClearPath() { m_path.clear(); }

    bool IsModified() const { return m_modified; }
    // The document differs from its file: the flag is set, or steps were
    // taken since the file was read or written (a link-check run leaves the
    // flag alone but is such a step).
    bool HasUnsavedChanges() const { return m_modified || !m_history->AtSavedPoint(); }
    // Sets the flag; listeners hear DocumentChanged when it was clear.
    void MarkModified();
    void SetModified(bool modified);

    // Empties the display order and reads the document at path (extension ".vaz")
    // into the holders. On success the path is set; on failure the document
    // is reset (InitializeAllData) and the path cleared. The flag is cleared
    // either way.
    DocumentOutcome Open(const std::filesystem::path& path);
    // Reads the document from bytes (a kept copy of unsaved changes) and
    // gives it the path; the passwords come from the credential store as at
    // opening. The flag is set: the file does not hold these changes. On
    // failure the document is reset and the path cleared.
    DocumentOutcome Restore(std::string_view bytes, const std::filesystem::path& path);
    // Writes to Path() (extension ".vaz"); on success the flag is cleared.
    DocumentOutcome Save();
    // Writes to path and, on success, makes it the document's path.
    DocumentOutcome SaveAs(const std::filesystem::path& path);
    // The state of a new document: nothing shown, store, settings (the work
    // directory kept), insert boxes and user site back to their defaults,
    // flag cleared. The path is the caller's.
    void Reset();

    // ---- undo and redo ----
    // Every change between BeginStep and the matching EndStep is one step of
    // the undo history; steps inside steps join the outer one. EndStep of
    // the outer step sets the modified flag when the step changed anything
    // (except for a link-check run).
    void BeginStep(UndoStepName name);
    void EndStep();
    const UndoHistory& History() const { return *m_history; }
    UndoHistory& History() { return *m_history; }
    // Takes the last step back / makes the step taken back last again; the
    // display order is emptied, the modified flag says whether the document
    // differs from its file, and listeners hear DocumentStepApplied. False
    // (nothing done) inside a step or with nothing to undo or redo.
    bool Undo();
    bool Redo();

    void AddListener(VadodedizListListener* listener);
    void RemoveListener(VadodedizListListener* listener);

    // The writer's chunk writer, for tests that make a write fail.
    void SetChunkWriter(DocumentChunkWriter writer) { m_chunkWriter = std::move(writer); }

private:
    template <typename F>
    void Notify(F&& f);
    void EmptyRows();
    // Runs work with the history deaf to the store, then empties the history.
    template <typename F>
    void Unrecorded(F&& work);
    void AfterStepApplied();

    CredentialStore* m_credentials = nullptr;
    std::unique_ptr<VadodedizDataSource> m_store;
    DisplayOrder m_order;
    DocumentSettings m_settings;
    InsertBoxList m_insertBoxes;
    UserSite m_site;
    std::unique_ptr<UndoHistory> m_history;
    std::filesystem::path m_path;
    bool m_modified = false;
    std::vector<VadodedizListListener*> m_listeners;
    DocumentChunkWriter m_chunkWriter;
};

// One undo step for as long as it lives:
//     UndoStepScope step(document, {UndoStepKind::kDelete, n});
class UndoStepScope final {
public:
    UndoStepScope(VadodedizList& document, UndoStepName name) : m_document(document) {
        m_document.BeginStep(name);
    }
    ~UndoStepScope() { m_document.EndStep(); }
    UndoStepScope(const UndoStepScope&) = delete;
    UndoStepScope& operator=(const UndoStepScope&) = delete;

private:
    VadodedizList& m_document;
};

}  // namespace kestrel
