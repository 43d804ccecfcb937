// Fuzzes the conversion tags of fixed documents with arbitrary bodies and
// field values: the conversion matches a plain reading of the rules (a
// candidate of at most 17 bytes between two number signs; a name that is no
// tag keeps its signs and its closing sign opens the next candidate), values
// are never scanned again, and a body without "#" comes back unchanged.
//
// Input: the body, then "\0"-separated values for the user site's fields and
// the partner's row cells (the insert-box cells included) in order.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/contact/convert_tags.h"
#include "core/list/partner.h"
#include "core/settings/insert_box_list.h"
#include "core/settings/user_site.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// The 24 tag names, taken from the tag list ("#name#   caption" lines).
const std::set<std::string, std::less<>>& TagNames() {
    static const std::set<std::string, std::less<>> names = [] {
        std::set<std::string, std::less<>> out;
        const std::string list = kestrel::ConvertTagListText();
        for (std::size_t at = 0; at < list.size();) {
            const std::size_t close = list.find('#', at + 1);
            out.insert(list.substr(at + 1, close - at - 1));
            const std::size_t next = list.find("\r\n", close);
            at = next == std::string::npos ? list.size() : next + 2;
        }
        return out;
    }();
    return names;
}

// The conversion read straight from its rules; the value of a tag comes from
// converting the tag alone.
std::string Reference(std::string_view body, const kestrel::TagConverter& converter,
                      const kestrel::Partner& row) {
    std::string out;
    std::string name;
    bool inName = false;
    for (const char c : body) {
        if (!inName) {
            if (c == '#') {
                inName = true;
                name.clear();
            } else {
                out += c;
            }
        } else if (c == '#') {
            if (TagNames().contains(name)) {
                out += converter.Convert("#" + name + "#", row);
                inName = false;
            } else {
                out += "#" + name;
                name.clear();  // the closing sign opens the next candidate
            }
        } else {
            name += c;
            if (name.size() == kestrel::kTagNameMaxBytes + 1) {
                out += "#" + name;
                inName = false;
            }
        }
    }
    if (inName) out += "#" + name;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrel;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const std::size_t end = input.find('\0', at);
        parts.push_back(input.substr(at, end == std::string_view::npos ? end : end - at));
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    const std::string_view body = parts[0];
    std::size_t next = 1;
    const auto value = [&]() -> std::string {
        return next < parts.size() ? std::string(parts[next++]) : std::string();
    };

    UserSite site;
    for (std::string* field :
         {&site.SiteName, &site.SubTitle, &site.UserName, &site.SiteUrl, &site.MailAddress,
          &site.ContactFormUrl, &site.Banner1Url, &site.Banner2Url, &site.Banner3Url,
          &site.SummaryL, &site.SummaryM, &site.SummaryS}) {
        *field = value();
    }
    Partner row;
    for (std::string* field :
         {&row.EntryId, &row.EntryDate, &row.SiteName, &row.CatchCopy, &row.MasterName,
          &row.SiteUrl, &row.LinkUrl, &row.MailAddress, &row.ContactForm, &row.BannerUrl,
          &row.Summary, &row.CompleteDate, &row.Note, &row.HailDate}) {
        *field = value();
    }
    // Insert-box IDs: none, the one box, and IDs of no box.
    for (std::int32_t& id : row.InsertBox) id = static_cast<std::int32_t>(value().size() % 4) - 1;
    InsertBoxList boxes;
    boxes.AppendRow({"box", "http://box.example/"});
    boxes.SetIdEntry(1, 1);

    const TagConverter converter(site, boxes);
    const std::string converted = converter.Convert(body, row);
    Check(converted == Reference(body, converter, row));
    if (body.find('#') == std::string_view::npos) Check(converted == body);

    // Values are written as they are: the body as the site's name comes back
    // whole, tags and all.
    UserSite bodyAsValue;
    bodyAsValue.SiteName = std::string(body);
    bodyAsValue.UserName = "x";
    const TagConverter valueConverter(bodyAsValue, boxes);
    Check(valueConverter.Convert("#user_sitename#", row) == body);
    return 0;
}
