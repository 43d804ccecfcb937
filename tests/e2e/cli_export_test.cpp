// kestrel-cli export on documents written by the core.
#include <gtest/gtest.h>

#include "core/document/vadodediz_document.h"
#include "core/export/export_code.h"
#include "core/support/document_holders.h"
#include "core/support/sjis_literal.h"
#include "e2e/cli_runner.h"

namespace kestrel {
namespace {

using test::DocumentHolders;
using test::S;
using test::WriteBytes;

// Runs kestrel-cli export with args.
RunResult Export(const std::vector<std::string>& args, const ScratchDir& dir) {
    // Puts the command name first, so each test passes only its own arguments.
    std::vector<std::string> all = {"export"};
    all.insert(all.end(), args.begin(), args.end());
    return RunCli(all, dir);
}

// Two partners stored out of entry-ID order; the export sorts them.
std::filesystem::path WriteList(const ScratchDir& dir) {
    DocumentHolders d;
    VadodedizDataSet r;
    r.EntryId = "26A002";
    r.SiteName = S("猫の部屋");
    r.SiteUrl = "http://cat.example/";
    r.Summary = S("猫です");
    d.Add(r);
    // r is reused, so only the fields set again change; Summary is cleared so Dog has an empty
    // description.
    r.EntryId = "26A001";
    r.SiteName = "Dog";
    r.SiteUrl = "http://dog.example/";
    r.Summary = "";
    d.Add(r);
    const auto path = dir / "list.vaz";
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions that return
    // void.
    EXPECT_EQ(WriteVadodedizDocument(path, d.Parts(), nullptr), DocumentResult::kOk);
    return path;
}

TEST(CliExport, WritesTheCodeOfAFixedStyleToStdoutAndToAFile) {
    ScratchDir dir("cli_export");
    const auto list = WriteList(dir);
    // Dog (26A001) comes before 猫の部屋 (26A002) although it was added second; Dog's empty summary
    // still leaves an empty font element, and every line ends in CRLF.
    const std::string expected =
        S("<table border=\"1\">\r\n\t<col width=\"200\" align=\"center\">\r\n\t<col "
          "width=\"400\">\r\n"
          "\t<tr>\r\n\t\t<td><a href=\"http://dog.example/\" "
          "target=\"_blank\"><b>Dog</b></a></td>\r\n"
          "\t\t<td><font size=\"-1\" color=\"black\"></font></td></tr>\r\n"
          "\t<tr>\r\n\t\t<td><a href=\"http://cat.example/\" "
          "target=\"_blank\"><b>猫の部屋</b></a></td>\r\n"
          "\t\t<td><font size=\"-1\" color=\"black\">猫です</font></td></tr>\r\n"
          "</table>\r\n");

    const RunResult printed = Export({list.string(), "--style", "標準テキスト・リンク集"}, dir);
    EXPECT_EQ(printed.exitCode, 0) << printed.err;
    EXPECT_EQ(printed.out, expected);

    const auto file = dir / "links.txt";
    // The "--style=NAME" form must work like "--style NAME", and with "--out" nothing goes to
    // stdout.
    const RunResult written =
        Export({list.string(), "--style=標準テキスト・リンク集", "--out", file.string()}, dir);
    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(written.out, "");
    // The file gets exactly the bytes printed to stdout above.
    EXPECT_EQ(ReadBytes(file), expected);
}

TEST(CliExport, RefusesAnUnknownStyleAndBadUsageWithoutTouchingTheList) {
    ScratchDir dir("cli_export_bad");
    const auto list = WriteList(dir);
    const std::string before = ReadBytes(list);

    // "標準" is only part of a style's name and must not match it; the error names it on a single
    // line.
    const RunResult unknown = Export({list.string(), "--style", "標準"}, dir);
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_EQ(unknown.out, "");
    EXPECT_NE(unknown.err.find("標準"), std::string::npos) << unknown.err;
    EXPECT_EQ(std::count(unknown.err.begin(), unknown.err.end(), '\n'), 1);

    // No style, "--style" with no value, and a list that does not exist all fail.
    EXPECT_NE(Export({list.string()}, dir).exitCode, 0);
    EXPECT_NE(Export({list.string(), "--style"}, dir).exitCode, 0);
    EXPECT_NE(Export({(dir / "none.vaz").string(), "--style", "標準テキスト"}, dir).exitCode, 0);
    // The output's folder does not exist: reported, nothing written.
    const RunResult failed = Export(
        {list.string(), "--style", "標準テキスト", "--out", (dir / "no/x.txt").string()}, dir);
    EXPECT_NE(failed.exitCode, 0);
    EXPECT_FALSE(failed.err.empty());
    // None of the failed runs above changed the list file.
    EXPECT_EQ(ReadBytes(list), before);
}

// A basic-settings file with one custom style, laid out byte by byte.
std::string BasicSettingsWithStyle(const std::string& name, const std::string& linkCode) {
    std::string bytes = "Thistlewood     kiho";
    bytes += std::string("\x01\x00\x32\x00", 4) + std::string(20, '\0');
    bytes += std::string("\x01\x00", 2);  // one style
    // Two zero bytes, then the name's length in one byte, so the name must be under 256 bytes.
    bytes += std::string(2, '\0') + static_cast<char>(name.size()) + name;
    // Header, link code and footer each get a two-byte little-endian length: "<ul>" gives 0x04
    // 0x00 and then its four characters.
    for (const std::string& text : {std::string("<ul>"), linkCode, std::string("</ul>")}) {
        bytes += static_cast<char>(text.size() & 0xff);
        bytes += static_cast<char>(text.size() >> 8);
        bytes += text;
    }
    bytes += std::string(4, '\0') + std::string(2, '\0') + std::string(4, '\0');
    return bytes;
}

// The custom style name is found through the file passed with "--basic-settings".
TEST(CliExport, FindsACustomStyleOfTheBasicSettingsFile) {
    ScratchDir dir("cli_export_custom");
    const auto list = WriteList(dir);
    const auto pcn = dir / "Thistlewood.pcn";
    WriteBytes(pcn, BasicSettingsWithStyle(S("私の形"), "<li>##S (##D)</li>"));
    const RunResult r =
        Export({list.string(), "--style", "私の形", "--basic-settings", pcn.string()}, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The style's header and footer frame the records, each on its own CRLF line in entry-ID
    // order; in the expected output ##S becomes the site name and ##D is empty for both records.
    EXPECT_EQ(r.out, S("<ul>\r\n<li>Dog ()</li>\r\n<li>猫の部屋 ()</li>\r\n</ul>\r\n"));
}
}  // namespace
}  // namespace kestrel
