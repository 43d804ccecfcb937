#include "core/document/vadodediz_list.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "core/document/document_passwords.h"
#include "core/util/function_id.h"

namespace kestrel {

std::string DocumentOutcome::Describe() const {
    std::string text(DocumentResultText(Result));
    if (!File.empty()) text += ": " + File.string();
    if (!Reason.empty()) text += " (" + Reason + ")";
    return text;
}

VadodedizList::VadodedizList(CredentialStore* credentials)
    : m_credentials(credentials),
      m_store(std::make_unique<VadodedizDataSource>()),
      m_rows(std::make_unique<VadodedizGridRows>(*m_store)),
      m_history(std::make_unique<UndoHistory>(Parts())) {}

VadodedizList::~VadodedizList() = default;

template <typename F>
void VadodedizList::Notify(F&& f) {
    // A listener may remove itself while it is told.
    const std::vector<VadodedizListListener*> listeners = m_listeners;
    for (VadodedizListListener* listener : listeners) {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            f(*listener);
    }
}

void VadodedizList::AddListener(VadodedizListListener* listener) {
    if (listener &&
        std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void VadodedizList::RemoveListener(VadodedizListListener* listener) {
    std::erase(m_listeners, listener);
}

void VadodedizList::MarkModified() {
    if (m_modified) return;
    m_modified = true;
    Notify([](VadodedizListListener& l) { l.DocumentChanged(); });
}

void VadodedizList::SetModified(bool modified) {
    if (modified) {
        MarkModified();
    } else {
        // The present state is the one undo comes back to unmodified.
        m_modified = false;
        m_history->MarkSaved();
    }
}

template <typename F>
void VadodedizList::Unrecorded(F&& work) {
    m_store->SetChangeObserver(nullptr);
    struct Reattach {
        VadodedizList& list;
        ~Reattach() {
            list.m_store->SetChangeObserver(list.m_history.get());
            list.m_history->Clear();
        }
    } reattach{*this};
    work();
}

int VadodedizList::InsertFreshRecord(int year) {
    // The grid rows take a counter of their own: it starts at the document's
    // number, and the number it reached is the document's afterwards, also
    // when the insertion throws.
    struct TakeBack {
        std::int32_t& number;
        EntryIdCounter counter;
        ~TakeBack() { number = counter.NextNumber; }
    } ids{m_settings.NextEntryNumber,
          {m_settings.EntryIdSymbol, m_settings.EntryIdDigits, m_settings.NextEntryNumber}};
    return m_rows->VadodedizInsertFreshRecordSub(ids.counter, year);
}

void VadodedizList::BeginStep(UndoStepName name) {
    m_history->Begin(name);
}

void VadodedizList::EndStep() {
    if (!m_history->End()) return;
    const std::optional<UndoStepName> name = m_history->UndoName();
    // A link-check run leaves the flag alone: the states it wrote reach the
    // file when the user saves for other reasons.
    if (!name || name->kind != UndoStepKind::kLinkCheck) MarkModified();
    if (name) Notify([&](VadodedizListListener& l) { l.DocumentStepRecorded(*name); });
}

bool VadodedizList::Undo() {
    if (!m_history->CanUndo()) return false;
    // No row may point into the store while records come and go.
    EmptyRows();
    m_history->Undo();
    AfterStepApplied();
    return true;
}

bool VadodedizList::Redo() {
    if (!m_history->CanRedo()) return false;
    EmptyRows();
    m_history->Redo();
    AfterStepApplied();
    return true;
}

void VadodedizList::AfterStepApplied() {
    if (m_history->AtSavedPoint())
        m_modified = false;
    else
        MarkModified();
    Notify([](VadodedizListListener& l) { l.DocumentStepApplied(); });
}

void VadodedizList::EmptyRows() {
    m_rows->ResetGrid();
    m_rows->InitConsistencyArray();
}

DocumentOutcome VadodedizList::Open(const std::filesystem::path& path) {
    // No row may point into the store while it is read.
    EmptyRows();
    DocumentOutcome outcome;
    outcome.File = VadodedizDocumentPath(path);
    Unrecorded([&] {
        outcome.Result = ReadVadodedizDocument(path, Parts(), m_credentials, &outcome.Reason);
    });
    m_modified = false;
    if (!outcome.Ok()) {
        Reset();
        m_path.clear();
        return outcome;
    }
    m_path = path;
    Notify([](VadodedizListListener& l) { l.DocumentOpened(); });
    return outcome;
}

DocumentOutcome VadodedizList::Restore(std::string_view bytes, const std::filesystem::path& path) {
    EmptyRows();
    DocumentOutcome outcome;
    outcome.File = path.empty() ? path : VadodedizDocumentPath(path);
    Unrecorded([&] {
        try {
            outcome.Result = DecodeVadodedizDocument(bytes, Parts());
        } catch (const std::bad_alloc&) {
            outcome.Result = DocumentResult::kCannotOpen;
            outcome.Reason = std::strerror(ENOMEM);
        }
    });
    if (!outcome.Ok()) {
        Reset();
        m_path.clear();
        return outcome;
    }
    if (m_credentials && !path.empty())
        TakeStoredPasswords(*m_credentials, outcome.File, m_settings);
    m_path = path;
    m_modified = false;
    Notify([](VadodedizListListener& l) { l.DocumentOpened(); });
    // The history is empty, so there is no saved point to come back to.
    MarkModified();
    return outcome;
}

DocumentOutcome VadodedizList::SaveAs(const std::filesystem::path& path) {
    DocumentOutcome outcome;
    outcome.File = VadodedizDocumentPath(path);
    outcome.Result =
        WriteVadodedizDocument(path, Parts(), m_credentials, m_chunkWriter, &outcome.Reason);
    if (!outcome.Ok()) return outcome;
    m_path = path;
    m_modified = false;
    m_history->MarkSaved();
    Notify([](VadodedizListListener& l) { l.DocumentSaved(); });
    return outcome;
}

DocumentOutcome VadodedizList::Save() {
    return SaveAs(m_path);
}

void VadodedizList::Reset() {
    SetCurrentFunctionId(kFnMainFormSubInitializeAllData);
    EmptyRows();
    m_modified = false;
    // Settings (the work directory keeps its value), insert boxes, store and
    // user site back to a new document's; the rows' record table too.
    Unrecorded([&] { ResetVadodedizDocument(Parts()); });
    m_rows->InitConsistencyArray();
    Notify([](VadodedizListListener& l) { l.DocumentReset(); });
}

}  // namespace kestrel
