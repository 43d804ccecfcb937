/*
 * Implements the dump command. It opens the document without a keyring and prints, in UTF-8, a
 * Document section, the settings, the insert boxes, the user's site and then one section per
 * record. DumpText gathers each section's text, turning Shift_JIS values into UTF-8 and indenting
 * the continuation lines of multi-line values. Numeric codes get a name through Pick and its
 * tables. The header sections are written in one piece first; after that each record is read into
 * the store's DataSet, formatted and written on its own, so only one record's text is held at a
 * time.
 */
#include "cli/dump_command.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "cli/list_document.h"
#include "core/document/vadodediz_list.h"
#include "core/text/codec.h"

namespace kestrel::cli {
namespace {

// Builds the UTF-8 text of the dump; values come in as Shift_JIS.
class DumpText final {
public:
    // A blank line separates sections, except before the first section of a DumpText.
    void Section(std::string_view title) {
        if (!m_out.empty()) m_out += '\n';
        m_out += "[";
        m_out += title;
        m_out += "]\n";
    }
    // name: value, with the lines of a multi-line value indented.
    void Field(std::string_view name, std::string_view sjisValue) {
        Line(name, SjisToUtf8(sjisValue));
    }
    // A meaning, when given, follows the number in parentheses, for example "  MailButton: 0
    // (system mail program)".
    void Number(std::string_view name, long long value, std::string_view utf8Meaning = {}) {
        std::string text = std::to_string(value);
        if (!utf8Meaning.empty()) text += " (" + std::string(utf8Meaning) + ")";
        Line(name, text);
    }
    void Flag(std::string_view name, bool on) { Line(name, on ? "on" : "off"); }
    // CR LF becomes one break, and a lone CR or LF also counts as a break. Each break is followed
    // by four spaces, for example "a\r\nb" becomes "  Name: a\n    b\n".
    void Line(std::string_view name, std::string_view utf8Value) {
        m_out += "  ";
        m_out += name;
        m_out += ": ";
        for (std::size_t i = 0; i < utf8Value.size(); ++i) {
            const char c = utf8Value[i];
            if (c == '\r' && i + 1 < utf8Value.size() && utf8Value[i + 1] == '\n') continue;
            m_out += c;
            if (c == '\n' || c == '\r') m_out += "    ";
        }
        m_out += '\n';
    }
    const std::string& Text() const { return m_out; }

private:
    std::string m_out;
};

// The index is value minus first. Anything outside the names gives "?". For example, with first -1
// the value -1 picks the first name, and 5 gives "?" from a six-name table.
std::string_view Pick(long long value, std::initializer_list<std::string_view> names,
                      long long first) {
    const long long at = value - first;
    if (at < 0 || at >= static_cast<long long>(names.size())) return "?";
    return names.begin()[at];
}

std::string_view LinkStateName(std::int32_t v) {
    return Pick(v, {"なし", "新規", "申請中", "掲載", "非掲載", "不明"}, -1);
}
std::string_view LinkKindName(std::int32_t v) {
    return Pick(v,
                {"なし", "テキスト", "バナー", "DLバナー", "両方", "IF-テキスト", "IF-バナー",
                 "IF-DLバナー", "IF-両方"},
                -1);
}
std::string_view TopSubName(std::int32_t v) {
    return Pick(v, {"なし", "トップ", "サブ", "両方"}, -1);
}
std::string_view WhichHailName(std::int32_t v) {
    // This table and the mail-button table start at 0. The other tables start at -1.
    return Pick(v, {"なし", "自分", "相手"}, 0);
}
std::string_view MailButtonName(std::int32_t v) {
    return Pick(v, {"system mail program", "Outlook", "send window", "web mail", "BBS"}, 0);
}

void DumpSettings(DumpText& out, const DocumentSettings& s) {
    out.Section("Settings");
    out.Field("WorkDirectory", s.WorkDirectory);
    out.Field("BBSId", s.BBSId);
    // Passwords are never printed, only whether they are set.
    out.Line("BBSPassword", s.BBSPassword.empty() ? "(not set)" : "(set)");
    out.Field("WebMailId", s.WebMailId);
    out.Line("WebMailPassword", s.WebMailPassword.empty() ? "(not set)" : "(set)");
    out.Number("NextEntryNumber", s.NextEntryNumber);
    out.Number("EntryIdDigits", s.EntryIdDigits);
    out.Field("EntryIdSymbol", s.EntryIdSymbol);
    out.Number("MailButton", s.MailButtonIndex, MailButtonName(s.MailButtonIndex));
    out.Flag("OpenWindowCreateNewRecord", s.OpenWindowCreateNewRecord);
    out.Flag("WideDispSiteName", s.WideDispSiteName);
    out.Flag("FoldInsertBox1", s.FoldInsertBox1);
    out.Flag("FoldInsertBox2", s.FoldInsertBox2);
    out.Flag("FoldInsertBox3", s.FoldInsertBox3);
    out.Field("SmtpHost", s.SmtpHost);
    out.Field("SmtpUserId", s.SmtpUserId);
    out.Field("SmtpMailAddress", s.SmtpMailAddress);
    out.Field("SmtpPort", s.SmtpPort);
    // The lines are joined with CR LF and the last CR LF is removed, so Line shows each signature
    // line on its own indented line.
    std::string signature;
    for (const std::string& line : s.SignatureLines) signature += line + "\r\n";
    if (!signature.empty()) signature.resize(signature.size() - 2);
    out.Field("Signature", signature);
}

void DumpInsertBoxes(DumpText& out, const InsertBoxList& boxes) {
    out.Section("InsertBoxes");
    for (int row = 0; row < boxes.RowCount(); ++row) {
        const InsertBox& box = boxes.Row(row);
        std::string value =
            "ID " + std::to_string(boxes.IdOfRow(row)) + ", " + SjisToUtf8(box.Name);
        if (!box.Url.empty()) value += ", " + SjisToUtf8(box.Url);
        out.Line("Row " + std::to_string(row), value);
    }
}

void DumpUserSite(DumpText& out, const UserSite& u) {
    out.Section("UserSite");
    out.Field("SiteName", u.SiteName);
    out.Field("SubTitle", u.SubTitle);
    out.Field("UserName", u.UserName);
    out.Field("SiteUrl", u.SiteUrl);
    out.Field("MailAddress", u.MailAddress);
    out.Field("WebMailUrl", u.WebMailUrl);
    out.Field("ContactFormUrl", u.ContactFormUrl);
    out.Field("Banner1Url", u.Banner1Url);
    out.Field("Banner2Url", u.Banner2Url);
    out.Field("Banner3Url", u.Banner3Url);
    out.Field("SummaryL", u.SummaryL);
    out.Field("SummaryM", u.SummaryM);
    out.Field("SummaryS", u.SummaryS);
}

// Id 0 is printed as a bare "0". An id whose name comes back empty is shown with "(?)".
std::string InsertBoxText(const InsertBoxList& boxes, std::int32_t id) {
    if (id == 0) return "0";
    const std::string name = boxes.NameOfId(id);
    return std::to_string(id) +
           (name.empty() ? std::string(" (?)") : " (" + SjisToUtf8(name) + ")");
}

void DumpRecord(DumpText& out, const VadodedizDataSet& r, const InsertBoxList& boxes,
                std::int32_t index) {
    // Record sections are numbered from 1, while index counts from 0.
    out.Section("Record " + std::to_string(index + 1));
    out.Field("EntryId", r.EntryId);
    out.Field("SiteName", r.SiteName);
    out.Field("CatchCopy", r.CatchCopy);
    out.Field("MasterName", r.MasterName);
    out.Field("SiteUrl", r.SiteUrl);
    out.Field("LinkUrl", r.LinkUrl);
    out.Field("MailAddress", r.MailAddress);
    out.Field("ContactForm", r.ContactForm);
    out.Field("BannerUrl", r.BannerUrl);
    out.Field("Summary", r.Summary);
    out.Field("Note", r.Note);
    out.Field("EntryDate", r.EntryDate);
    out.Field("HailDate", r.HailDate);
    out.Field("CompleteDate", r.CompleteDate);
    out.Number("LinkState", r.LinkState, LinkStateName(r.LinkState));
    out.Number("LinkKind", r.LinkKind, LinkKindName(r.LinkKind));
    out.Number("TopSub", r.TopSub, TopSubName(r.TopSub));
    // CheckEnable counts as on only when it is exactly 1, while ThankMail counts as on for any
    // nonzero value.
    out.Flag("CheckEnable", r.CheckEnable == 1);
    out.Flag("ThankMail", r.ThankMail != 0);
    out.Number("WhichHail", r.WhichHail, WhichHailName(r.WhichHail));
    const std::int32_t ids[] = {r.InsertBox1, r.InsertBox2, r.InsertBox3, r.InsertBox4};
    for (int i = 0; i < 4; ++i) {
        out.Line("InsertBox" + std::to_string(i + 1), InsertBoxText(boxes, ids[i]));
    }
}

}  // namespace

int RunDump(std::span<char* const> args) {
    // The command takes exactly one argument, the path, and no options.
    if (args.size() != 1) {
        std::fputs("Usage: kestrel-cli dump LIST.vaz\n", stderr);
        return kExitUsage;
    }
    // No keyring here: only passwords kept in the file itself show as set.
    MemoryCredentialStore credentials;
    VadodedizList list(&credentials);
    if (!OpenListDocument(list, args[0])) return kExitUsage;
    VadodedizDataSource& store = list.Store();
    const InsertBoxList& boxes = list.InsertBoxes();

    DumpText out;
    out.Section("Document");
    out.Line("Path", VadodedizDocumentPath(args[0]).string());
    out.Number("Records", store.RecordCount());
    DumpSettings(out, list.Settings());
    DumpInsertBoxes(out, boxes);
    DumpUserSite(out, list.Site());
    // The header sections are written before any record is read.
    std::fwrite(out.Text().data(), 1, out.Text().size(), stdout);
    for (std::int32_t i = 0; i < store.RecordCount(); ++i) {
        DumpText record;
        // ReadRecord fills store.DataSet with record i, which DumpRecord reads next, so this order
        // is required.
        store.ReadRecord(i);
        DumpRecord(record, store.DataSet, boxes, i);
        // Each record's DumpText is new, so its first Section adds no separator. The blank line is
        // written here instead.
        std::fputc('\n', stdout);
        std::fwrite(record.Text().data(), 1, record.Text().size(), stdout);
    }
    return kExitOk;  // main() tells whether standard output took it all
}

}  // namespace kestrel::cli
