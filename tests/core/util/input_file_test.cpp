// Reading files the user named: only regular files, never more than the
// format can hold, no wait on a FIFO, no abort on a failed allocation; and
// every reader of the program (list document, basic-settings file, CSV file,
// link page) going through it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/document/basic_settings_file.h"
#include "core/document/vadodediz_list.h"
#include "core/import/csv_import.h"
#include "core/import/html_link_import.h"
#include "core/support/document_holders.h"
#include "core/support/special_files.h"
#include "core/util/input_file.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

// A test that would wait forever on a FIFO ends instead.
class NoHang {
public:
    // The 60-second alarm ends the process through SIGALRM's default action if a read blocks, and
    // the destructor cancels it once the test is done.
    NoHang() { ::alarm(60); }
    ~NoHang() { ::alarm(0); }
};

// The output starts as "old" to show that a successful read replaces the content rather than
// appending to it. A file of exactly the cap, 5 bytes, is read whole and is not marked Cut.
TEST(InputFile, ReadsARegularFileWhole) {
    ScratchDir dir("input_regular");
    WriteBytes(dir / "a.txt", "hello");
    std::string bytes = "old";
    const InputFileResult r = ReadInputFile(dir / "a.txt", 5, bytes);
    ASSERT_TRUE(r) << r.Reason;
    EXPECT_EQ(bytes, "hello");
    EXPECT_FALSE(r.Cut);

    WriteBytes(dir / "empty.txt", "");
    EXPECT_TRUE(ReadInputFile(dir / "empty.txt", 5, bytes));
    EXPECT_EQ(bytes, "");
}

// Six bytes against a cap of 5: by default the read is refused with kTooLarge and the output stays
// empty; with OverCap::kCut the first 5 bytes come back and Cut is set.
TEST(InputFile, ALargerFileIsRefusedOrCutAtTheCap) {
    ScratchDir dir("input_cap");
    WriteBytes(dir / "a.txt", "123456");
    std::string bytes;
    const InputFileResult refused = ReadInputFile(dir / "a.txt", 5, bytes);
    EXPECT_EQ(refused.Status, InputFileStatus::kTooLarge);
    EXPECT_EQ(refused.Reason, "File too large (the limit is 5 bytes)");
    EXPECT_EQ(bytes, "");

    const InputFileResult cut = ReadInputFile(dir / "a.txt", 5, bytes, OverCap::kCut);
    ASSERT_TRUE(cut) << cut.Reason;
    EXPECT_TRUE(cut.Cut);
    EXPECT_EQ(bytes, "12345");
}

// A 2 GiB sparse file against a 256 MiB cap is refused, and the buffer's capacity staying under
// 4096 shows nothing of that size was reserved. In cut mode only the first 4096 bytes come back,
// and they are expected to be zero bytes.
TEST(InputFile, ASparseFileOfTwoGigabytesIsRefusedBeforeAnythingIsAllocated) {
    ScratchDir dir("input_sparse");
    const fs::path file = dir / "big.csv";
    if (!test::MakeSparseFile(file, std::uintmax_t{2} << 30)) GTEST_SKIP() << "no sparse files";
    std::string bytes;
    const InputFileResult r = ReadInputFile(file, std::uintmax_t{256} << 20, bytes);
    EXPECT_EQ(r.Status, InputFileStatus::kTooLarge);
    EXPECT_EQ(bytes.capacity() < 4096, true);
    // Cut to the first bytes: only those are read.
    const InputFileResult cut = ReadInputFile(file, 4096, bytes, OverCap::kCut);
    ASSERT_TRUE(cut) << cut.Reason;
    EXPECT_EQ(bytes, std::string(4096, '\0'));
}

// A folder, a FIFO and a character device must each give kNotRegular with the same reason
// NotRegularFileReason reports, and must return without waiting. A missing file is kCannotOpen
// instead, and NotRegularFileReason gives an empty string for it.
TEST(InputFile, FoldersDevicesAndFifosAreRefusedWithoutWaiting) {
    NoHang guard;
    ScratchDir dir("input_special");
    fs::create_directory(dir / "folder.csv");
    ASSERT_TRUE(test::MakeFifo(dir / "fifo.csv"));
    ASSERT_TRUE(test::MakeCharDevice(dir / "zero.csv", test::kZeroDevice));
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"folder.csv", "Is a directory"},
        {"fifo.csv", "Not a regular file (a FIFO)"},
        {"zero.csv", "Not a regular file (a character device)"},
    };
    for (const Case& c : cases) {
        std::string bytes;
        const InputFileResult r = ReadInputFile(dir / c.name, 1 << 20, bytes);
        EXPECT_EQ(r.Status, InputFileStatus::kNotRegular) << c.name;
        EXPECT_EQ(r.Reason, c.reason) << c.name;
        EXPECT_EQ(NotRegularFileReason(dir / c.name), c.reason) << c.name;
    }
    std::string bytes;
    const InputFileResult missing = ReadInputFile(dir / "missing.csv", 10, bytes);
    EXPECT_EQ(missing.Status, InputFileStatus::kCannotOpen);
    EXPECT_EQ(missing.Reason, "No such file or directory");
    EXPECT_EQ(NotRegularFileReason(dir / "missing.csv"), "");
}

// A forked child caps its address space at its current size plus 64 MiB, then reads a 200 MiB file
// against a 256 MiB cap. The size passes the cap but the buffer cannot be allocated, so the result
// must be kNoMemory with the system's message, not an abort.
TEST(InputFile, AFailedAllocationIsAResult) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
#endif
    ScratchDir dir("input_memory");
    const fs::path file = dir / "big.csv";
    if (!test::MakeSparseFile(file, std::uintmax_t{200} << 20)) GTEST_SKIP() << "no sparse files";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 64 MiB of address space beyond what the process has now.
        rlimit limit{};
        // The first field of /proc/self/statm is the program's total size in pages; multiplied by
        // the page size it gives the current address space in bytes.
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        unsigned long pages = 0;
        // Exit code 77 means the limit could not be set up, and the parent turns it into a skip.
        if (!statm || std::fscanf(statm, "%lu", &pages) != 1) ::_exit(77);
        std::fclose(statm);
        limit.rlim_cur = limit.rlim_max =
            pages * static_cast<unsigned long>(::sysconf(_SC_PAGESIZE)) + (64UL << 20);
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(77);
        std::string bytes;
        const InputFileResult r = ReadInputFile(file, std::uintmax_t{256} << 20, bytes);
        ::_exit(r.Status == InputFileStatus::kNoMemory && r.Reason == "Cannot allocate memory" ? 0
                                                                                               : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal means the allocation failure escaped as an abort instead of coming
    // back as a result.
    ASSERT_TRUE(WIFEXITED(status)) << "the reader aborted";
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no address-space limit";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Every reader of the program refuses what is not a regular file, says why,
// and returns at once.
TEST(InputReaders, TheListDocumentIsOnlyReadFromARegularFile) {
    // Each special node, and a sparse file one byte over kMaxDocumentFileSize, must make Open fail
    // with kCannotOpen and the input check's reason, which Describe wraps together with the path.
    // The sparse case is skipped where no sparse file could be made, and the FIFO must still be a
    // FIFO afterwards.
    NoHang guard;
    ScratchDir dir("input_document");
    ASSERT_TRUE(test::MakeFifo(dir / "fifo.vaz"));
    ASSERT_TRUE(test::MakeCharDevice(dir / "zero.vaz", test::kZeroDevice));
    fs::create_directory(dir / "folder.vaz");
    const bool sparse = test::MakeSparseFile(dir / "big.vaz", kMaxDocumentFileSize + 1);
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"fifo.vaz", "Not a regular file (a FIFO)"},
        {"zero.vaz", "Not a regular file (a character device)"},
        {"folder.vaz", "Is a directory"},
        {"big.vaz", "File too large (the limit is 1073741824 bytes)"},
    };
    for (const Case& c : cases) {
        if (std::string_view(c.name) == "big.vaz" && !sparse) continue;
        VadodedizList list;
        const DocumentOutcome outcome = list.Open(dir / c.name);
        EXPECT_EQ(outcome.Result, DocumentResult::kCannotOpen) << c.name;
        EXPECT_EQ(outcome.Reason, c.reason) << c.name;
        EXPECT_EQ(outcome.Describe(),
                  "the file cannot be opened: " + (dir / c.name).string() + " (" + c.reason + ")");
    }
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.vaz"));
}

TEST(InputReaders, TheBasicSettingsFileIsOnlyReadUpToItsLargestSize) {
    NoHang guard;
    ScratchDir dir("input_basic");
    // The largest file the writer makes: every list full, every text at its limit.
    BasicSettings full;
    for (int i = 0; i < BasicSettings::kMaxCustomStyles; ++i) {
        const std::string text(kStyleTextMaxBytes, 't');
        full.CustomStyles.push_back({std::string(kStyleNameMaxBytes, 'n'), text, text, text});
    }
    for (int i = 0; i < BasicSettings::kMaxFixedDocuments; ++i) {
        full.FixedDocuments.push_back({true, std::string(kFixedTitleMaxBytes, 'a'),
                                       std::string(kFixedSubjectMaxBytes, 's'),
                                       std::string(kFixedBodyMaxBytes, 'b')});
    }
    const fs::path largest = dir / "largest.pcn";
    ASSERT_EQ(WriteBasicSettingsFile(largest, full), BasicSettingsResult::kOk);
    // The largest possible file must be exactly kBasicSettingsMaxFileSize bytes, so the reader's
    // cap admits it and a single extra byte goes over.
    EXPECT_EQ(fs::file_size(largest), kBasicSettingsMaxFileSize);
    BasicSettings read;
    EXPECT_EQ(ReadBasicSettingsFile(largest, read), BasicSettingsResult::kOk);
    EXPECT_EQ(read.FixedDocuments.size(), full.FixedDocuments.size());

    WriteBytes(dir / "larger.pcn", ReadBytes(largest) + "x");
    fs::create_directory(dir / "Thistlewood.pcn");
    ASSERT_TRUE(test::MakeFifo(dir / "fifo.pcn"));
    ASSERT_TRUE(test::MakeCharDevice(dir / "zero.pcn", test::kZeroDevice));
    struct Case {
        const char* name;
        std::string reason;
    };
    const Case cases[] = {
        {"larger.pcn",
         "File too large (the limit is " + std::to_string(kBasicSettingsMaxFileSize) + " bytes)"},
        {"Thistlewood.pcn", "Is a directory"},
        {"fifo.pcn", "Not a regular file (a FIFO)"},
        {"zero.pcn", "Not a regular file (a character device)"},
    };
    for (const Case& c : cases) {
        // Each read starts from the full settings; an unchanged CustomStyles count then shows that
        // a refused read leaves the target as it was.
        BasicSettings settings = full;
        std::string reason;
        EXPECT_EQ(ReadBasicSettingsFile(dir / c.name, settings, &reason),
                  BasicSettingsResult::kCannotOpen)
            << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
        EXPECT_EQ(settings.CustomStyles.size(), full.CustomStyles.size()) << "kept: " << c.name;
    }
}

// The bare reader ReadImportFile and the whole CSV import must refuse the same nodes with the same
// reason, and the 2 GiB sparse file exceeds the import limit. Only the first column is mapped, to
// the site name, and after every case the store must still hold no records.
TEST(InputReaders, ACsvFileIsOnlyReadFromARegularFileUpToTheDocumentedLimit) {
    NoHang guard;
    ScratchDir dir("input_csv");
    ASSERT_TRUE(test::MakeFifo(dir / "fifo.csv"));
    ASSERT_TRUE(test::MakeCharDevice(dir / "zero.csv", test::kZeroDevice));
    const bool sparse = test::MakeSparseFile(dir / "big.csv", std::uintmax_t{2} << 30);
    test::DocumentHolders d;
    EntryIdCounter counter;
    const ImportTarget target{
        d.Store, d.InsertBoxes, counter,
        std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{1},
                                    std::chrono::day{1}}};
    ImportChoices choices{};
    choices[0] = kImportSiteName;
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"fifo.csv", "Not a regular file (a FIFO)"},
        {"zero.csv", "Not a regular file (a character device)"},
        {"big.csv", "File too large (the limit is 268435456 bytes)"},
    };
    for (const Case& c : cases) {
        if (std::string_view(c.name) == "big.csv" && !sparse) continue;
        std::string bytes;
        std::string reason;
        EXPECT_FALSE(ReadImportFile(dir / c.name, bytes, &reason)) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
        reason.clear();
        const ImportOutcome outcome =
            ImportCsvFile(dir / c.name, false, target, choices, ImportSettings{}, {}, &reason);
        EXPECT_EQ(outcome.result, ImportResult::kFailed) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }
    EXPECT_EQ(d.Store.RecordCount(), 0);
}

// Folders, devices and FIFOs are refused with a reason, but a file longer than kHtmlImportMaxBytes
// still loads. Comparing the page text of its first kHtmlImportMaxBytes bytes with that of the
// whole page shows the filler past that point changes nothing.
TEST(InputReaders, ALinkPageIsReadFromARegularFileUpToTheCheckPageSize) {
    NoHang guard;
    ScratchDir dir("input_html");
    ASSERT_TRUE(test::MakeFifo(dir / "fifo.html"));
    ASSERT_TRUE(test::MakeCharDevice(dir / "zero.html", test::kZeroDevice));
    fs::create_directory(dir / "folder.html");
    HtmlLinkImport import;
    for (const char* name : {"fifo.html", "zero.html", "folder.html"}) {
        std::string reason;
        EXPECT_EQ(import.LoadFile(dir / name, &reason), HtmlLoadResult::kUnreadable) << name;
        EXPECT_FALSE(reason.empty()) << name;
    }
    // A page longer than the check reads: its first kHtmlImportMaxBytes bytes
    // give the same page text as the whole file.
    std::string page =
        "<html><body><table><tr><td><a href=\"http://a.example/\">A</a></td></tr>"
        "</table>\n";
    while (page.size() < kHtmlImportMaxBytes + 4096) page += "<p>filler text of the page</p>\n";
    WriteBytes(dir / "long.html", page);
    ASSERT_EQ(import.LoadFile(dir / "long.html"), HtmlLoadResult::kOk);
    EXPECT_EQ(HtmlImportPageText(page.substr(0, kHtmlImportMaxBytes)), HtmlImportPageText(page));
    // Listing blocks finds exactly one, the table near the top of the page.
    EXPECT_EQ(import.ListBlocks(kHtmlCharsetShiftJis, true, "http://me.example/"),
              HtmlBlockListResult::kOk);
    EXPECT_EQ(import.Blocks().size(), 1u);

    // A 2 GiB sparse file must also load as kOk; unlike the CSV reader above, this loader does not
    // refuse a file for its size.
    if (test::MakeSparseFile(dir / "big.html", std::uintmax_t{2} << 30)) {
        EXPECT_EQ(import.LoadFile(dir / "big.html"), HtmlLoadResult::kOk);
    }
}

}  // namespace
}  // namespace kestrel
