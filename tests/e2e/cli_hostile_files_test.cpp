// kestrel-cli and hostile files: devices, FIFOs, folders and huge sparse
// files as input; devices and FIFOs as output; a document the user may not
// write; a full or closed standard output; no data folder; the entry-ID
// counter running out during an import. Every case ends at once with a
// message and a documented exit code, and nothing is replaced that was not
// the program's to replace.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "core/document/basic_settings_file.h"
#include "core/document/vadodediz_document.h"
#include "core/support/sjis_literal.h"
#include "core/support/special_files.h"
#include "e2e/cli_runner.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::DocumentHolders;
using test::S;
using test::WriteBytes;

constexpr int kHung = 124;  // timeout(1)'s exit code

// Each test gets a fresh scratch folder "cli_hostile" holding links.vaz with one partner, Dog, and
// p.csv with three other partners. The entry-ID counter is set so that only one of those three can
// get an ID.
class CliHostileFilesTest : public ::testing::Test {
protected:
    // With five digits and NextEntryNumber 99999, the first import row takes number 99999. The
    // next row then finds the counter at 100000, past the largest five-digit number, and the
    // import tests rely on that stop.
    CliHostileFilesTest() : dir("cli_hostile") {
        DocumentHolders d;
        d.Settings.EntryIdSymbol = "AB";
        d.Settings.EntryIdDigits = 5;
        d.Settings.NextEntryNumber = 99999;  // one entry ID left
        d.Settings.SmtpHost = "127.0.0.1";
        d.Settings.SmtpPort = "25";
        d.Settings.SmtpMailAddress = "me@example.jp";
        VadodedizDataSet partner;
        // The mail cases address this partner through --entry-id 26AB00001.
        partner.EntryId = "26AB00001";
        partner.SiteName = "Dog";
        partner.SiteUrl = "http://dog.example/d/";
        partner.MailAddress = "dog@example.jp";
        d.Add(partner);
        MemoryCredentialStore credentials;
        // This uses EXPECT rather than ASSERT because gtest's fatal assertions need a function
        // returning void. A failed write is reported and the test goes on.
        EXPECT_EQ(WriteVadodedizDocument(List(), d.Parts(), &credentials), DocumentResult::kOk);
        // The CSV has a header line and three partners with CRLF line ends. None of their URLs is
        // Dog's, so every data row needs a new entry ID.
        WriteBytes(dir / "p.csv",
                   "name,url\r\nCat,http://cat.example/c/\r\n"
                   "Bird,http://bird.example/b/\r\nFish,http://fish.example/f/\r\n");
    }

    fs::path List() const { return dir / "links.vaz"; }
    // Paths are pasted into a shell command line, so each one is quoted.
    std::string Q(const fs::path& path) const { return ShellQuote(path.string()); }
    // Runs kestrel-cli under a time limit; what follows args goes to the shell.
    RunResult Run(const std::string& args, const std::string& prefix = {}) {
        // The prefix comes before timeout, so it can set or unset environment variables, change
        // folder or wrap the run in setpriv. The shell runs in the scratch folder.
        return RunShell(prefix + " timeout 60 " + std::string(KESTREL_CLI_PATH) + " " + args, dir);
    }
    // Reads the document back and counts its partners. A failed read is reported, but the count is
    // still returned.
    int Records() {
        DocumentHolders d;
        MemoryCredentialStore credentials;
        EXPECT_EQ(ReadVadodedizDocument(List(), d.Parts(), &credentials), DocumentResult::kOk);
        return d.Store.RecordCount();
    }

    ScratchDir dir;
};

// Reading a FIFO or a device without a check could block or never reach end of file. The 60-second
// limit would then end the run with 124, which fails the exit-code check.
TEST_F(CliHostileFilesTest, DevicesFifosAndHugeFilesAsInputAreRefusedAtOnce) {
    ASSERT_TRUE(test::MakeFifo(dir / "fifo.csv"));
    ASSERT_TRUE(test::MakeFifo(dir / "fifo.html"));
    ASSERT_TRUE(test::MakeFifo(dir / "fifo.pcn"));
    ASSERT_TRUE(test::MakeFifo(dir / "fifo.vaz"));
    ASSERT_TRUE(test::MakeCharDevice(dir / "zero.csv", test::kZeroDevice));
    ASSERT_TRUE(test::MakeCharDevice(dir / "random.html", {1, 8, "/dev/random"}));
    ASSERT_TRUE(test::MakeCharDevice(dir / "zero.pcn", test::kZeroDevice));
    // 2 << 30 is 2147483648 bytes (2 GiB). The file system may not support sparse files, so the
    // size cases are added only when both files were made.
    const bool sparse = test::MakeSparseFile(dir / "big.csv", std::uintmax_t{2} << 30) &&
                        test::MakeSparseFile(dir / "big.pcn", std::uintmax_t{2} << 30);
    const std::string columns = " --columns '1=サイト名,2=トップURL'";
    struct Case {
        std::string args;
        int exit;
        std::string err;
    };
    // The cases expect exit 1 when the input file of import-csv, import-html or mail is refused.
    // They expect exit 2 when the document, or the --basic-settings file of export, cannot be
    // opened. The err text is matched as a substring.
    std::vector<Case> cases = {
        {"import-csv " + Q(List()) + " " + Q(dir / "fifo.csv") + columns, 1,
         "fifo.csv: Not a regular file (a FIFO)"},
        {"import-csv " + Q(List()) + " " + Q(dir / "zero.csv") + columns, 1,
         "zero.csv: Not a regular file (a character device)"},
        {"import-csv " + Q(dir / "fifo.vaz") + " " + Q(dir / "p.csv") + columns, 2,
         "fifo.vaz: the file cannot be opened (Not a regular file (a FIFO))"},
        {"dump " + Q(dir / "fifo.vaz"), 2, "(Not a regular file (a FIFO))"},
        {"import-html " + Q(List()) + " " + Q(dir / "fifo.html") + " --list-blocks", 1,
         "fifo.html (Not a regular file (a FIFO))"},
        {"import-html " + Q(List()) + " " + Q(dir / "random.html") + " --list-blocks", 1,
         "random.html (Not a regular file (a character device))"},
        {"export " + Q(List()) + " --style x --basic-settings " + Q(dir / "fifo.pcn"), 2,
         "fifo.pcn: the file cannot be opened (Not a regular file (a FIFO))"},
        {"export " + Q(List()) + " --style x --basic-settings " + Q(dir / "zero.pcn"), 2,
         "zero.pcn: the file cannot be opened (Not a regular file (a character device))"},
        {"mail " + Q(List()) + " --entry-id 26AB00001 --document x --dry-run --basic-settings " +
             Q(dir / "fifo.pcn"),
         1, "fifo.pcn (Not a regular file (a FIFO))"},
    };
    if (sparse) {
        // 268435456 is 2^28 bytes (256 MiB), well below the 2 GiB file.
        cases.push_back({"import-csv " + Q(List()) + " " + Q(dir / "big.csv") + columns, 1,
                         "big.csv: File too large (the limit is 268435456 bytes)"});
        cases.push_back(
            {"export " + Q(List()) + " --style x --basic-settings " + Q(dir / "big.pcn"), 2,
             "big.pcn: the file cannot be opened (File too large (the limit is " +
                 std::to_string(kBasicSettingsMaxFileSize) + " bytes))"});
    }
    // No refused command may rewrite links.vaz, so its bytes are kept for comparison after the
    // loop.
    const std::string before = ReadBytes(List());
    for (const Case& c : cases) {
        const RunResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
    }
    EXPECT_EQ(ReadBytes(List()), before);
    // A FIFO that had been replaced by a regular file would fail here.
    for (const char* name : {"fifo.csv", "fifo.html", "fifo.pcn", "fifo.vaz"})
        EXPECT_TRUE(fs::is_fifo(dir / name)) << name;
}

// The page is 2 GiB of zero bytes. --charset sjis names the charset, so the run does not depend on
// detecting one.
TEST_F(CliHostileFilesTest, AHugeLinkPageIsReadAsFarAsTheCheckReadsAPage) {
    if (!test::MakeSparseFile(dir / "big.html", std::uintmax_t{2} << 30))
        GTEST_SKIP() << "no sparse files";
    const RunResult r = Run("import-html " + Q(List()) + " " + Q(dir / "big.html") +
                            " --list-blocks --charset sjis");
    // This is checked on its own, so a hang is reported as such before the exit code is checked
    // for 0 or 1.
    EXPECT_NE(r.exitCode, kHung);
    // A page of zero bytes: read and analysed (no block, or a page the
    // lexer refuses), never an abort.
    EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.exitCode << "\n" << r.err;
}

TEST_F(CliHostileFilesTest, AFolderAsTheBasicSettingsFileIsACleanError) {
    // A folder takes the place of the settings file. The mail run below finds the same folder
    // through XDG_CONFIG_HOME, under dir/config/Kestrel.
    fs::create_directories(dir / "config" / "Kestrel" / kBasicSettingsFileName);
    const RunResult exported = Run("export " + Q(List()) + " --style x --basic-settings " +
                                   Q(dir / "config" / "Kestrel" / kBasicSettingsFileName));
    EXPECT_EQ(exported.exitCode, 2) << exported.err;
    EXPECT_NE(exported.err.find("Thistlewood.pcn: the file cannot be opened (Is a directory)"),
              std::string::npos)
        << exported.err;

    // The data folder's own file.
    const RunResult mailed =
        Run("mail " + Q(List()) + " --entry-id 26AB00001 --document x --dry-run",
            "XDG_CONFIG_HOME=" + Q(dir / "config"));
    // The same folder ends export with 2 but mail with 1.
    EXPECT_EQ(mailed.exitCode, 1) << mailed.err;
    EXPECT_NE(mailed.err.find("Thistlewood.pcn (Is a directory)"), std::string::npos) << mailed.err;
}

TEST_F(CliHostileFilesTest, WithoutADataFolderMailNamesWhatIsMissing) {
    // The working folder holds a basic-settings file that must not be taken.
    fs::create_directory(dir / "work");
    // A valid settings file holding the document "x" sits in the working folder. Had mail taken
    // it, the dry run would have succeeded, so exit 1 shows it was passed over.
    BasicSettings basic;
    basic.FixedDocuments.push_back({false, "x", "subject", "body"});
    ASSERT_EQ(WriteBasicSettingsFile(dir / "work" / kBasicSettingsFileName, basic),
              BasicSettingsResult::kOk);
    const std::string mail = "mail " + Q(List()) + " --entry-id 26AB00001 --document x --dry-run";
    // With both HOME and XDG_CONFIG_HOME unset, no data folder path can be formed from the
    // environment.
    const std::string noHome = "cd " + Q(dir / "work") + " && env -u HOME -u XDG_CONFIG_HOME";
    const RunResult r = Run(mail, noHome);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("no data folder"), std::string::npos) << r.err;
    // The message must point the user to the --basic-settings option.
    EXPECT_NE(r.err.find("--basic-settings"), std::string::npos) << r.err;

    // The working folder is gone.
    fs::create_directory(dir / "gone");
    // The shell enters the folder and then removes it, so kestrel-cli starts in a working folder
    // that no longer exists.
    const RunResult gone = Run(mail, "cd " + Q(dir / "gone") + " && rmdir " + Q(dir / "gone") +
                                         " && env -u HOME -u XDG_CONFIG_HOME");
    EXPECT_EQ(gone.exitCode, 1) << gone.err;
    EXPECT_NE(gone.err.find("no data folder"), std::string::npos) << gone.err;
}

TEST_F(CliHostileFilesTest, ExportWritesIntoDevicesAndFifosAndNeverReplacesThem) {
    ASSERT_TRUE(test::MakeCharDevice(dir / "null", test::kNullDevice));
    ASSERT_TRUE(test::MakeCharDevice(dir / "full", test::kFullDevice));
    ASSERT_TRUE(test::MakeFifo(dir / "fifo"));
    const std::string exportTo = "export " + Q(List()) + " --style 標準テキスト --out ";

    // The null device takes every byte, so the export succeeds.
    const RunResult null = Run(exportTo + Q(dir / "null"));
    EXPECT_EQ(null.exitCode, 0) << null.err;
    const RunResult full = Run(exportTo + Q(dir / "full"));
    // The full device fails every write with ENOSPC. The expected message names the whole path,
    // and the exit code is 3.
    EXPECT_EQ(full.exitCode, 3) << full.err;
    const std::string fullMessage =
        "cannot write " + (dir / "full").string() + ": No space left on device";
    EXPECT_NE(full.err.find(fullMessage), std::string::npos) << full.err;
    const RunResult noReader = Run(exportTo + Q(dir / "fifo"));
    // Without a reader, the export must end at once with 3 instead of waiting. A wait would run
    // into the 60-second limit.
    EXPECT_EQ(noReader.exitCode, 3) << noReader.err;
    EXPECT_NE(noReader.err.find("No process reads the FIFO"), std::string::npos) << noReader.err;
    // With a reader, the code goes through the FIFO (the reader is ended
    // when the export did not write).
    // The export is tried again while the reader has not opened the FIFO yet.
    const std::string tryExport = std::string("timeout 60 ") + KESTREL_CLI_PATH + " " + exportTo +
                                  Q(dir / "fifo") + " 2>" + Q(dir / "try.txt");
    // cat reads the FIFO in the background, and what it prints becomes piped.out. The export is
    // retried while try.txt says no process reads, at most 600 times with 0.1 s between tries
    // (about 60 s). The shell then exits with the last export's status.
    const RunResult piped = RunShell(
        "(cat " + Q(dir / "fifo") + " & reader=$!; for i in $(seq 600); do " + tryExport +
            "; status=$?; grep -q 'No process reads' " + Q(dir / "try.txt") +
            " || break; sleep 0.1; done; kill $reader 2>/dev/null; wait $reader; exit $status)",
        dir);
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    // The text that reached cat holds Dog's link, which shows the export went through the FIFO.
    EXPECT_NE(piped.out.find("<a href=\"http://dog.example/d/\""), std::string::npos) << piped.err;

    // All three nodes keep their type: none was replaced by a regular file.
    EXPECT_TRUE(fs::is_character_file(dir / "null"));
    EXPECT_TRUE(fs::is_character_file(dir / "full"));
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));

    // A missing folder: the message names the file.
    const RunResult missing = Run(exportTo + Q(dir / "no" / "links.html"));
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_NE(missing.err.find("cannot write " + (dir / "no" / "links.html").string() +
                               ": No such file or directory"),
              std::string::npos)
        << missing.err;
}

TEST_F(CliHostileFilesTest, StandardOutputFailuresAreSaidWithTheirReason) {
    ASSERT_TRUE(test::MakeCharDevice(dir / "full", test::kFullDevice));
    // Standard output goes to the full device, so each write to it fails with ENOSPC.
    const std::string full = " >" + Q(dir / "full");
    struct Case {
        std::string args;
        std::string reason;
    };
    // ">&-" closes standard output, so writes fail with EBADF. --help is checked as well, since it
    // also prints.
    const Case cases[] = {
        {"dump " + Q(List()) + full, "No space left on device"},
        {"list " + Q(List()) + full, "No space left on device"},
        {"export " + Q(List()) + " --style 標準テキスト" + full, "No space left on device"},
        {"--help" + full, "No space left on device"},
        {"dump " + Q(List()) + " >&-", "Bad file descriptor"},
        {"list " + Q(List()) + " >&-", "Bad file descriptor"},
    };
    for (const Case& c : cases) {
        const RunResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, 3) << c.args << "\n" << r.err;
        // The whole error output must be exactly this one line.
        EXPECT_EQ(r.err, "kestrel-cli: cannot write to standard output: " + c.reason + "\n")
            << c.args;
    }
}

TEST_F(CliHostileFilesTest, ADocumentTheUserMayNotWriteIsRefusedAndKeepsItsOwner) {
    // With the folder writable by anyone, only the document's own read-only mode stands in the
    // way. The inode and owner checks below show the file was not replaced through the folder.
    fs::permissions(dir.Path(), fs::perms::all);  // a folder anyone may write
    fs::permissions(List(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    struct stat before {};
    ASSERT_EQ(::stat(List().c_str(), &before), 0);
    std::string asUser;
    // Permission bits do not stop root, so as root the commands run as user and group 65534
    // through setpriv. If setpriv cannot do that, the test is skipped.
    if (::geteuid() == 0) {
        if (Run("--version", "setpriv --reuid=65534 --regid=65534 --clear-groups").exitCode != 0)
            GTEST_SKIP() << "cannot run as an unprivileged user";
        asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    const std::string message = "cannot write " + List().string() + ": Permission denied";
    const std::string columns = " --columns '1=サイト名,2=トップURL'";
    // Both commands are expected to end with exit 3 and the permission message for the document.
    for (const std::string& args :
         {"import-csv " + Q(List()) + " " + Q(dir / "p.csv") + columns, "check " + Q(List())}) {
        const RunResult r = Run(args, asUser);
        EXPECT_EQ(r.exitCode, 3) << args << "\n" << r.err;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
    struct stat after {};
    ASSERT_EQ(::stat(List().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    // Still only Dog: no row of p.csv was saved.
    EXPECT_EQ(Records(), 1);
    // Reading stays possible.
    EXPECT_EQ(Run("dump " + Q(List()) + " >/dev/null", asUser).exitCode, 0);
}

// Runs only as root. The document is given to kNobodyUid and kNobodyGid, root saves into it, and
// the saved file must keep that owner and group.
TEST_F(CliHostileFilesTest, ASaveByAnotherUserKeepsTheOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may save another user's file as his";
    ASSERT_EQ(::chown(List().c_str(), test::kNobodyUid, test::kNobodyGid), 0);
    const RunResult r = Run("import-csv " + Q(List()) + " " + Q(dir / "p.csv") +
                            " --columns '1=サイト名,2=トップURL'");
    EXPECT_EQ(r.exitCode, 1) << r.err;  // the entry IDs ran out, see below
    struct stat after {};
    ASSERT_EQ(::stat(List().c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, test::kNobodyUid);
    EXPECT_EQ(after.st_gid, test::kNobodyGid);
    // Dog plus Cat, the one row that got an ID.
    EXPECT_EQ(Records(), 2);
}

TEST_F(CliHostileFilesTest, AnImportStoppedByTheEntryIdLimitSavesTheRowsThatFit) {
    const RunResult r = Run("import-csv " + Q(List()) + " " + Q(dir / "p.csv") +
                            " --columns '1=サイト名,2=トップURL'");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // Standard output counts only the row that was saved.
    EXPECT_EQ(r.out, "new partners: 1\ncompleted partners: 0\n");
    EXPECT_NE(r.err.find("登録IDの連番が上限に達しました！"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("stopped: the entry IDs of 5 digits are used up (the largest number is "
                         "99999); 1 new and 0 completed partners saved"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Records(), 2);
    DocumentHolders d;
    ASSERT_EQ(ReadVadodedizDocument(List(), d.Parts(), nullptr), DocumentResult::kOk);
    EXPECT_EQ(d.Records()[1].SiteName, "Cat");
    // The first two characters of an entry ID are skipped. The rest is the symbol AB and the
    // number padded to five digits.
    EXPECT_EQ(d.Records()[1].EntryId.substr(2), "AB99999");
    // The counter is left at 100000, one past the largest five-digit number.
    EXPECT_EQ(d.Settings.NextEntryNumber, 100000);

    // Nothing left to give: nothing saved, the same stop.
    const RunResult again = Run("import-csv " + Q(List()) + " " + Q(dir / "p.csv") +
                                " --columns '1=サイト名,2=トップURL' --no-header");
    // With --no-header, even the first line needs a new ID that cannot be given. The run stops
    // with nothing saved, and the count stays 2.
    EXPECT_EQ(again.exitCode, 1) << again.err;
    EXPECT_NE(again.err.find("(nothing to save)"), std::string::npos) << again.err;
    EXPECT_EQ(Records(), 2);
}

}  // namespace
}  // namespace kestrel
