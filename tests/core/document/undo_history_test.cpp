// The undo history of the open document: every kind of step taken back gives
// the document's bytes from before it and made again the bytes from after
// it; index shifts across several steps; the modified flag through save,
// undo and redo; nested, empty and loose steps; the step cap; and opening or
// starting a document empties the history.
#include "core/document/undo_history.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/document/insert_box_operations.h"
#include "core/document/vadodediz_list.h"
#include "core/import/row_import.h"
#include "core/support/document_holders.h"
#include "core/support/partner_records.h"
#include "core/support/sjis_literal.h"

namespace kestrel {
namespace {

using test::S;

// Encodes the whole document as it would be saved, so two states can be compared byte for byte;
// every undo check in this file rests on it.
std::string Bytes(VadodedizList& list) {
    return EncodeVadodedizDocument(list.Parts());
}

// The ID comes from 1000 + n, e.g. n = 7 gives "26KB1007", and the note names n; every third
// partner (n = 3, 6, 9) gets insert box 1. AddRecord appends, and WriteRecord stores the data set
// at the new current index.
void AddPartner(VadodedizList& list, int n) {
    const std::string id = "26KB" + std::to_string(1000 + n);
    list.Store().DataSet =
        test::CheckedPartner(id, "相手" + std::to_string(n), "http://p" + std::to_string(n) + "/");
    list.Store().DataSet.Note = "memo " + std::to_string(n);
    list.Store().DataSet.InsertBox1 = n % 3 == 0 ? 1 : 0;
    list.Store().AddRecord();
    list.Store().WriteRecord(list.Store().CurrentIndex());
}

// Ten partners, two insert boxes, a user site; saved state, empty history.
void Fill(VadodedizList& list) {
    // Partners 1 to 10 become records 0 to 9.
    for (int n = 1; n <= 10; ++n) AddPartner(list, n);
    AddInsertBox(list.InsertBoxes(), S("リンク集"), "http://me/links/");
    AddInsertBox(list.InsertBoxes(), S("相互"), "http://me/mutual/");
    list.Site().SiteName = S("猫の森");
    list.Settings().NextEntryNumber = 11;
    // Clearing the history and the flag makes the filled list the saved point, so a test that
    // undoes every step finds IsModified false again.
    list.History().Clear();
    list.SetModified(false);
    // Fills the display order with every record, so DeleteShownRows has rows to map.
    DisplayPartners(list.Store(), list.Order(), std::nullopt);
}

// Deletes the records the list shows at rows first..last, and the rows.
void DeleteShownRows(VadodedizList& list, int first, int last) {
    // Every record index is looked up before anything is deleted, because a deletion shifts the
    // indices of the records after it.
    std::vector<std::int32_t> indices;
    for (int row = first; row <= last; ++row)
        indices.push_back(list.Order().IndexOfRow(list.Store(), row));
    list.Store().DeleteRecords(std::move(indices));
    // Rows are counted from 1 here, while Erase takes 0-based positions, hence first - 1 and last
    // - 1.
    list.Order().Erase(first - 1, last - 1);
}

// Reads the record into the data set, overwrites three fields and writes it back at the same
// index, so only that record's bytes change.
void EditRecord(VadodedizList& list, std::int32_t index) {
    VadodedizDataSource& store = list.Store();
    store.ReadRecord(index);
    store.DataSet.SiteName = S("書き換え");
    store.DataSet.LinkState = kLinkStateListed;
    store.DataSet.CompleteDate = "2026/12/15";
    store.WriteRecord(index);
}

// One kind of change for the round-trip test: the kind its step is recorded under, and the change
// itself, which runs inside that step.
struct StepCase {
    const char* name;
    UndoStepKind kind;
    std::function<void(VadodedizList&)> change;
};

// Built once on the first call and shared by every pass of the round-trip loop; each change must
// alter the bytes of a freshly filled list, or that test's ASSERT_NE fails.
const std::vector<StepCase>& StepCases() {
    static const std::vector<StepCase> cases = {
        {"edit", UndoStepKind::kEdit, [](VadodedizList& l) { EditRecord(l, 4); }},
        {"new record", UndoStepKind::kNewRecord,
         [](VadodedizList& l) {
             Partner fresh;
             // The new record takes an entry ID issued by the list; Add must report kAddDone, and
             // the edit then goes to the last index, RecordCount() - 1.
             fresh.EntryId = l.IssueEntryId(2026);
             fresh.State = kLinkStateNew;
             fresh.SiteUrl = fresh.LinkUrl = fresh.ContactForm = fresh.BannerUrl = "http://";
             ASSERT_EQ(l.Store().Add(fresh).result, kAddDone);
             EditRecord(l, l.Store().RecordCount() - 1);
         }},
        {"delete a selection", UndoStepKind::kDelete,
         [](VadodedizList& l) { DeleteShownRows(l, 3, 7); }},
        {"delete scattered records", UndoStepKind::kDelete,
         [](VadodedizList& l) {
             // The indices come unsorted and from both ends of the store, so undo has to put
             // records back in several places.
             l.Store().DeleteRecords({9, 0, 4, 5});
         }},
        {"delete every shown record", UndoStepKind::kDelete,
         [](VadodedizList& l) { DeleteShownRows(l, 1, l.Order().Count()); }},
        {"import", UndoStepKind::kImport,
         [](VadodedizList& l) {
             // The second row repeats partner 3's name and URL from Fill, beside two names the
             // list has not seen.
             const std::vector<std::vector<std::string>> rows = {{S("新顔"), "http://new1/"},
                                                                 {S("相手3"), "http://p3/"},
                                                                 {S("次"), "http://new2/"}};
             const ImportChoices choices = {kImportSiteName, kImportSiteUrl};
             ImportRows({l.Store(), l.InsertBoxes(), l.EntryIds(),
                         std::chrono::year_month_day{std::chrono::year{2026},
                                                     std::chrono::month{12}, std::chrono::day{15}}},
                        rows, choices, ImportSettings{});
         }},
        {"link-check results", UndoStepKind::kLinkCheck,
         [](VadodedizList& l) {
             // Only every other record (indices 0, 2, 4, ...) changes, so the step must restore a
             // scattered set.
             for (std::int32_t i = 0; i < l.Store().RecordCount(); i += 2) {
                 l.Store().ReadRecord(i);
                 l.Store().DataSet.LinkState = kLinkStateNotListed;
                 l.Store().DataSet.LinkKind = kLinkKindNone;
                 l.Store().DataSet.CompleteDate = "2026/12/15";
                 l.Store().WriteRecord(i);
             }
         }},
        {"insert-box add", UndoStepKind::kInsertBoxAdd,
         [](VadodedizList& l) { AddInsertBox(l.InsertBoxes(), S("あ"), "http://me/a/"); }},
        {"insert-box edit", UndoStepKind::kInsertBoxEdit,
         [](VadodedizList& l) { EditInsertBox(l.InsertBoxes(), 2, S("ん"), "http://me/n/"); }},
        {"insert-box delete", UndoStepKind::kInsertBoxDelete,
         [](VadodedizList& l) { DeleteInsertBoxes(l.InsertBoxes(), 1, 2, &l.Store()); }},
        {"entry-ID counter", UndoStepKind::kEntryNumber,
         [](VadodedizList& l) { l.Settings().NextEntryNumber = 500; }},
        {"other settings", UndoStepKind::kOtherSettings,
         [](VadodedizList& l) {
             l.Settings().EntryIdSymbol = "ZZ";
             l.Settings().FoldInsertBox2 = true;
         }},
        {"user site", UndoStepKind::kUserSite,
         [](VadodedizList& l) { l.Site().SiteUrl = "http://neko.example.jp/"; }},
    };
    return cases;
}

TEST(UndoHistory, EveryKindOfStepIsTakenBackAndMadeAgainToTheByte) {
    for (const StepCase& c : StepCases()) {
        // Names the case in any failure message, since all cases share one test body.
        SCOPED_TRACE(c.name);
        VadodedizList list;
        Fill(list);
        const std::string before = Bytes(list);
        {
            // The step stays open until the closing brace and is recorded only then, which is why
            // the bytes after it are taken outside the block.
            UndoStepScope step(list, {c.kind, 0});
            c.change(list);
        }
        const std::string after = Bytes(list);
        ASSERT_NE(after, before);
        // A link-check run leaves the flag alone, yet it is a change.
        ASSERT_EQ(list.IsModified(), c.kind != UndoStepKind::kLinkCheck);
        ASSERT_TRUE(list.HasUnsavedChanges());
        // The recorded step carries the name it was opened with: the case's kind and count 0.
        ASSERT_EQ(list.History().UndoName(), (UndoStepName{c.kind, 0}));

        ASSERT_TRUE(list.Undo());
        EXPECT_EQ(Bytes(list), before);
        // Undo returns to the state Fill marked as saved, so the flag clears as well.
        EXPECT_FALSE(list.IsModified());
        EXPECT_FALSE(list.HasUnsavedChanges());
        // Only one step was recorded, so nothing is left to take back.
        EXPECT_FALSE(list.History().CanUndo());
        ASSERT_TRUE(list.Redo());
        EXPECT_EQ(Bytes(list), after);
        EXPECT_TRUE(list.IsModified());
        // Once more both ways: applying a step twice keeps it whole.
        ASSERT_TRUE(list.Undo());
        EXPECT_EQ(Bytes(list), before);
        ASSERT_TRUE(list.Redo());
        EXPECT_EQ(Bytes(list), after);
    }
}

TEST(UndoHistory, StepsOverShiftingIndicesComeBackInOrder) {
    VadodedizList list;
    Fill(list);
    // states[0] is the filled list, and each later entry holds the bytes after one more step, so
    // undoing down to step i must give states[i].
    std::vector<std::string> states{Bytes(list)};
    const auto step = [&](UndoStepKind kind, const std::function<void()>& change) {
        UndoStepScope scope(list, {kind, 0});
        change();
    };
    // Deleting 1, 2 and 8 moves every record after them down, so the steps below address records
    // by their new indices.
    step(UndoStepKind::kDelete, [&] { list.Store().DeleteRecords({1, 2, 8}); });
    states.push_back(Bytes(list));
    step(UndoStepKind::kNewRecord, [&] { AddPartner(list, 40); });
    states.push_back(Bytes(list));
    step(UndoStepKind::kEdit, [&] { EditRecord(list, 1); });
    states.push_back(Bytes(list));
    // One step mixing a single delete, a batch delete, an edit and an add, each seeing indices
    // shifted by the one before; undo must take it back whole.
    step(UndoStepKind::kDelete, [&] {
        list.Store().DeleteRecord(0);
        list.Store().DeleteRecords({0, 6});
        EditRecord(list, 2);
        AddPartner(list, 41);
    });
    states.push_back(Bytes(list));

    // Walks down from the last state: four steps give five states, so i runs 4, 3, 2, 1, and each
    // undo must land on states[i - 1].
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(list.Undo());
        EXPECT_EQ(Bytes(list), states[i - 1]) << "undo to state " << i - 1;
    }
    // With every step taken back, Undo reports false; Redo does the same at the newest step.
    EXPECT_FALSE(list.Undo());
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(list.Redo());
        EXPECT_EQ(Bytes(list), states[i]) << "redo to state " << i;
    }
    EXPECT_FALSE(list.Redo());
}

TEST(UndoHistory, TheModifiedFlagFollowsTheSavedPoint) {
    test::ScratchDir dir("undo_saved_point");
    VadodedizList list;
    Fill(list);
    const auto edit = [&](std::int32_t index) {
        UndoStepScope step(list, {UndoStepKind::kEdit, 0});
        EditRecord(list, index);
    };
    // Step 1 comes before the save, so the saved point lies after it and the undos below cross it.
    edit(1);
    ASSERT_TRUE(list.SaveAs(dir / "list.vaz").Ok());
    EXPECT_FALSE(list.IsModified());
    EXPECT_TRUE(list.History().CanUndo());  // a save keeps the history

    edit(2);
    EXPECT_TRUE(list.IsModified());
    // Undoing step 2 returns to the saved bytes, undoing step 1 as well leaves them again, and
    // redoing step 1 comes back to them.
    list.Undo();
    EXPECT_FALSE(list.IsModified());
    list.Undo();
    EXPECT_TRUE(list.IsModified());
    list.Redo();
    EXPECT_FALSE(list.IsModified());

    // A new step where a step was taken back: the saved state is gone for good.
    list.Undo();
    // This save marks the state before step 1 as saved, so redoing step 1 sets the flag and
    // undoing it clears it.
    ASSERT_TRUE(list.Save().Ok());
    list.Redo();
    EXPECT_TRUE(list.IsModified());
    list.Undo();
    EXPECT_FALSE(list.IsModified());
    edit(3);
    // The new step 3 drops the steps that could have been redone; undoing it lands on the saved
    // state again.
    EXPECT_FALSE(list.History().CanRedo());
    list.Undo();
    EXPECT_FALSE(list.IsModified());

    // Opening and starting anew empty the history.
    ASSERT_TRUE(list.Open(dir / "list.vaz").Ok());
    EXPECT_FALSE(list.History().CanUndo());
    EXPECT_FALSE(list.History().CanRedo());
    // A step right after opening, then Reset: starting anew drops that step too and clears the
    // flag.
    edit(0);
    list.Reset();
    EXPECT_FALSE(list.History().CanUndo());
    EXPECT_FALSE(list.IsModified());
}

TEST(UndoHistory, NestedStepsJoinTheOuterOneAndEmptyStepsLeaveNoTrace) {
    VadodedizList list;
    Fill(list);
    {
        // The inner scope below ends first and joins this outer step instead of recording one of
        // its own.
        UndoStepScope outer(list, {UndoStepKind::kNewRecord, 0});
        AddPartner(list, 50);
        // Sets the count of the open outer step; the name checked below has count 1 and the outer
        // kind, not the inner kEdit.
        list.History().SetStepCount(1);
        UndoStepScope inner(list, {UndoStepKind::kEdit, 0});
        // Index 10 is the partner just added, so the edit lands on the new record inside the same
        // step.
        EditRecord(list, 10);
        EXPECT_FALSE(list.Undo());  // not inside a step
    }
    {
        // Assigning the site name to itself changes no byte, so closing this scope records
        // nothing.
        UndoStepScope nothing(list, {UndoStepKind::kOtherSettings, 0});
        list.Site().SiteName = list.Site().SiteName;
    }
    EXPECT_EQ(list.History().StepCount(), 1u);
    EXPECT_EQ(list.History().UndoName(), (UndoStepName{UndoStepKind::kNewRecord, 1}));
    list.Undo();
    // One undo removes both the added record and its edit, back to Fill's ten.
    EXPECT_EQ(list.Store().RecordCount(), 10);
}

TEST(UndoHistory, ChangesOutsideAStepAreTakenBackTogether) {
    VadodedizList list;
    Fill(list);
    const std::string before = Bytes(list);
    // These three changes run outside any step, so they are gathered into one loose step named
    // kChange.
    EditRecord(list, 0);
    AddPartner(list, 60);
    list.Store().DeleteRecord(3);
    EXPECT_EQ(list.History().UndoName(), (UndoStepName{UndoStepKind::kChange, 0}));
    {
        // Opening a step ends the loose one first, so the loose changes and this edit stay
        // separate steps.
        UndoStepScope step(list, {UndoStepKind::kEdit, 0});
        EditRecord(list, 5);
    }
    EditRecord(list, 6);  // a loose step of its own after a command's step
    // The gathered loose step, the command step and the loose edit after it make three.
    EXPECT_EQ(list.History().StepCount(), 3u);
    list.Undo();
    list.Undo();
    list.Undo();
    EXPECT_EQ(Bytes(list), before);
}

TEST(UndoHistory, UndoEmptiesTheDisplayOrderAndTellsTheListeners) {
    // Counts calls of DocumentStepApplied, the hook the list calls when it applies a step from its
    // history.
    struct Listener final : VadodedizListListener {
        int applied = 0;
        void DocumentStepApplied() override { ++applied; }
    } listener;
    VadodedizList list;
    Fill(list);
    list.AddListener(&listener);
    {
        // The count 5 in the name matches the five rows deleted.
        UndoStepScope step(list, {UndoStepKind::kDelete, 5});
        DeleteShownRows(list, 1, 5);
    }
    list.Undo();
    // After the undo the display order is empty rather than holding rows that may no longer match
    // the records; showing the partners again fills it with all ten.
    EXPECT_EQ(list.Order().Count(), 0);
    EXPECT_EQ(listener.applied, 1);
    DisplayPartners(list.Store(), list.Order(), std::nullopt);
    EXPECT_EQ(list.Order().Count(), 10);
}

TEST(UndoHistory, KeepsTheNewestStepsUpToTheCap) {
    VadodedizList list;
    Fill(list);
    // Five steps more than the cap, each setting NextEntryNumber to 100 + i, so every step leaves
    // a different value.
    const std::size_t steps = UndoHistory::kMaxSteps + 5;
    for (std::size_t i = 0; i < steps; ++i) {
        UndoStepScope step(list, {UndoStepKind::kEdit, static_cast<std::int32_t>(i)});
        list.Settings().NextEntryNumber = static_cast<std::int32_t>(100 + i);
    }
    EXPECT_EQ(list.History().StepCount(), UndoHistory::kMaxSteps);
    std::size_t undone = 0;
    while (list.Undo()) ++undone;
    EXPECT_EQ(undone, UndoHistory::kMaxSteps);
    // Of kMaxSteps + 5 steps, steps 0 to 4 were dropped, so undoing every kept step stops at 100 +
    // 4.
    EXPECT_EQ(list.Settings().NextEntryNumber, 104);  // as step 4 left it
    // The saved state was dropped with the oldest steps.
    EXPECT_TRUE(list.IsModified());
}

TEST(UndoHistory, OldStepsGoWhenTheStepsHoldTooMuch) {
    VadodedizList list;
    // A 200-byte note and summary make each record large, so the steps reach the byte cap before
    // the step cap.
    const std::string note(200, 'x');
    const auto add = [&] {
        list.Store().DataSet = test::CheckedPartner("ID", "n", "http://x/");
        list.Store().DataSet.Note = note;
        list.Store().DataSet.Summary = note;
        list.Store().AddRecord();
        list.Store().WriteRecord(list.Store().CurrentIndex());
    };
    // The 5000 adds outside any step form one loose step; clearing drops it, so undoing everything
    // later stops at 5000 records instead of an empty store.
    for (int i = 0; i < 5000; ++i) add();
    list.History().Clear();
    // Every step replaces 1000 records of about 450 bytes: half a megabyte.
    const int steps = 90;
    for (int i = 0; i < steps; ++i) {
        UndoStepScope step(list, {UndoStepKind::kDelete, 1000});
        std::vector<std::int32_t> indices;
        // Deletes indices 0, 4, ..., 3996 and then adds 1000 fresh records, so each step leaves
        // the count at 5000.
        for (std::int32_t k = 0; k < 1000; ++k) indices.push_back(k * 4);
        list.Store().DeleteRecords(indices);
        for (int k = 0; k < 1000; ++k) add();
    }
    // Old steps are dropped until the bytes held fit kMaxBytes: fewer than 90 steps remain, but
    // more than 40.
    EXPECT_LE(list.History().Bytes(), UndoHistory::kMaxBytes);
    EXPECT_LT(list.History().StepCount(), static_cast<std::size_t>(steps));
    EXPECT_GT(list.History().StepCount(), 40u);
    while (list.Undo()) {
    }
    // Every kept step leaves 5000 records, so this count holds however many steps were dropped.
    EXPECT_EQ(list.Store().RecordCount(), 5000);
}

}  // namespace
}  // namespace kestrel
