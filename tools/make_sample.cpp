// make-sample: writes the sample list document (examples/sample.vaz) with
// about thirty partners, several insert boxes, every link state and kind and
// a filled-in user site. The output is the same on every run.
//
//   make-sample [OUTPUT.vaz]      (default: examples/sample.vaz)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/document/vadodediz_document.h"
#include "core/text/codec.h"

namespace {

using kestrel::Utf8ToSjis;

// One partner site. Its texts are UTF-8 literals, converted by S when copied into a record, and
// host builds every URL of the record.
struct Partner {
    const char* siteName;
    const char* catchCopy;
    const char* masterName;
    const char* host;  // the partner's site lives at http://host/
    const char* summary;
    const char* note;
};

// The partners: names, subtitles and descriptions as the webmasters gave them.
const Partner kPartners[] = {
    {"猫のいる風景", "のんびり猫写真", "佐藤 美咲", "neko-fukei.example.jp",
     "近所の猫たちの写真を毎日更新しています。", ""},
    {"山歩き日記", "週末登山の記録", "鈴木 健一", "yamaaruki.example.jp",
     "関東近郊の山を中心に、登山の記録と写真を載せています。", "バナーは88x31"},
    {"カメラ散歩", "スナップ写真と機材の話", "高橋 直樹", "camera-sanpo.example.com",
     "街角スナップと古いカメラの紹介。", ""},
    {"京都ぶらり", "古都の四季", "田中 由美", "kyoto-burari.example.jp",
     "京都の寺社と季節の花を撮り歩いています。", "相互リンク依頼あり"},
    {"空の色見本帳", "", "伊藤 翔", "sora-iro.example.net", "毎朝の空を一枚ずつ。", ""},
    {"ことりの森", "野鳥観察と写真", "渡辺 さくら", "kotori-mori.example.jp",
     "身近な野鳥の観察記録と写真です。", ""},
    {"海辺の散歩道", "湘南の海と日常", "山本 大輔", "umibe.example.jp",
     "湘南の海辺の風景と、季節の移ろいを撮っています。", "掲載確認済み"},
    {"鉄道写真館 あおぞら", "ローカル線を追いかけて", "中村 拓也", "aozora-tetsu.example.jp",
     "全国のローカル線と駅舎の写真。", ""},
    {"花と緑のアルバム", "ガーデニングの記録", "小林 恵子", "hana-midori.example.jp",
     "小さな庭の花と、植物園で撮った写真を集めました。", ""},
    {"星見台", "天体写真ギャラリー", "加藤 悠", "hoshimidai.example.com",
     "星景写真と天体観測の記録。", "BBSは閉鎖中"},
    {"旅のしおり", "日本一周の途中です", "吉田 亮", "tabi-shiori.example.jp",
     "鈍行列車で日本各地を旅した記録です。", ""},
    {"おやつの時間", "手作りお菓子の写真帖", "山田 花子", "oyatsu.example.jp",
     "週末に焼いたお菓子の写真とレシピ。", ""},
    {"モノクロ日和", "白と黒の世界", "佐々木 誠", "monochrome.example.net",
     "フィルムで撮るモノクロ写真。", ""},
    {"田舎暮らしの窓", "里山の四季", "山口 真理", "inaka-mado.example.jp",
     "里山の暮らしと田んぼの一年。", ""},
    {"路地裏探検隊", "", "松本 浩二", "rojiura.example.jp",
     "古い町並みと路地裏の風景を探して歩いています。", "リンク先移転予定"},
    {"水辺の生きもの", "川と池の観察", "井上 彩", "mizube.example.jp",
     "メダカやトンボなど、水辺の生きものたち。", ""},
    {"夜景ハンター", "都会の光を撮る", "木村 隆", "yakei-hunter.example.com",
     "全国の夜景スポットを紹介しています。", ""},
    {"わんこ写真帳", "柴犬との毎日", "林 千尋", "wanko.example.jp", "柴犬のこむぎの成長記録。", ""},
    {"季節のうつろい", "俳句と写真", "清水 和夫", "utsuroi.example.jp",
     "季節の写真に俳句を添えて。", ""},
    {"雲のかたち", "空と雲の写真集", "山崎 舞", "kumo-katachi.example.net",
     "いろいろな雲の写真を集めています。", ""},
    {"港町スケッチ", "函館・小樽・横浜", "森 健太", "minato-sketch.example.jp",
     "港町の風景と建物の写真とスケッチ。", ""},
    {"紅葉だより", "", "池田 美穂", "momiji.example.jp", "秋の紅葉の名所を毎年巡っています。",
     "秋のみ更新"},
    {"ぼくの昆虫記", "夏休みの自由研究から", "橋本 陸", "konchuki.example.jp",
     "カブトムシやチョウの観察写真。", ""},
    {"古民家カフェめぐり", "", "阿部 愛", "kominka-cafe.example.com",
     "全国の古民家カフェを訪ねた記録です。", ""},
    {"雪国だより", "新潟の冬景色", "石川 修", "yukiguni.example.jp", "雪国の暮らしと冬の風景写真。",
     ""},
    {"桜前線を追って", "", "前田 香織", "sakura-zensen.example.jp",
     "南から北へ、桜の開花を追いかけた旅の記録。", ""},
    {"ひかりの粒", "マクロ写真の世界", "藤田 光", "hikari-tsubu.example.net",
     "水滴や花びらのマクロ写真。", ""},
    {"島めぐり写真館", "離島の風景", "岡田 剛", "shima-meguri.example.jp",
     "日本各地の離島を訪ねて撮った写真です。", "メールのみ連絡可"},
    {"朝焼け通信", "", "後藤 明日香", "asayake.example.jp",
     "早起きして撮った朝焼けの写真を毎週更新。", ""},
    {"レトロ看板コレクション", "昭和の看板を探して", "長谷川 勉", "retro-kanban.example.jp",
     "町で見つけた古い看板の写真を集めています。", ""},
};

// Japanese fields are stored as Shift_JIS, so every one goes through here; ASCII URLs and
// addresses are assigned directly.
std::string S(const char* utf8) {
    return Utf8ToSjis(utf8);
}

std::string Date(int month, int day) {
    char text[16];
    // Month and day are zero-padded after the fixed year, so Date(3, 7) ends in /03/07. The
    // 16-byte buffer holds the 10 characters and the terminator.
    std::snprintf(text, sizeof text, "2008/%02d/%02d", month, day);
    return text;
}

// The boxes in the order they were added; the list keeps them sorted by name
// (byte order) while every box keeps the ID it got when it was added.
void FillInsertBoxes(kestrel::InsertBoxList& boxes) {
    // The order of this table gives the IDs: the first row gets 1 and the fifth gets 5.
    const char* added[][2] = {
        {"トップページ", "http://komorebi.example.jp/"},
        {"写真・カメラ", "http://komorebi.example.jp/link/photo.html"},
        {"旅行・散歩", "http://komorebi.example.jp/link/travel.html"},
        {"自然・生きもの", "http://komorebi.example.jp/link/nature.html"},
        {"日記・ブログ", "http://komorebi.example.jp/link/diary.html"},
    };
    // Pairs each box with its ID so the ID travels with it through the sort.
    struct Box {
        kestrel::InsertBox box;
        std::uint16_t id;
    };
    std::vector<Box> sorted;
    std::uint16_t id = 1;
    // Names are converted before sorting, so the comparison below runs on Shift_JIS bytes;
    // std::string compares them as unsigned char.
    for (const auto& row : added) sorted.push_back({{S(row[0]), row[1]}, id++});
    // A stable sort keeps the added order for equal names, so every run gives the same order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Box& a, const Box& b) { return a.box.Name < b.box.Name; });
    // Row 0 is the "none" entry with an empty URL, so the sorted boxes take rows 1 to 5.
    std::vector<kestrel::InsertBox> rows{{kestrel::InsertBoxList::kNoneName, ""}};
    boxes.Reset();
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        rows.push_back(sorted[i].box);
        // Maps an ID to its row, counting the none row: if the third box added sorts first, this
        // calls SetIdEntry(3, 1).
        boxes.SetIdEntry(sorted[i].id, static_cast<std::uint16_t>(i + 1));
    }
    // The rows go in after Reset and the ID entries, as the whole list.
    boxes.SetRows(std::move(rows));
}

void FillUserSite(kestrel::UserSite& u) {
    u.SiteName = S("こもれび写真館");
    u.SubTitle = S("木漏れ日の中の小さな写真展");
    u.UserName = S("青木 陽子");
    u.SiteUrl = "http://komorebi.example.jp/";
    u.MailAddress = "yoko@komorebi.example.jp";
    u.WebMailUrl = "http://mail.example.jp/";
    u.ContactFormUrl = "http://komorebi.example.jp/bbs/";
    u.Banner1Url = "http://komorebi.example.jp/img/banner88x31.gif";
    u.Banner2Url = "http://komorebi.example.jp/img/banner200x40.gif";
    u.Banner3Url = "http://";
    // The long summary holds a CRLF line break; the medium and short ones are single lines.
    u.SummaryL =
        S("森や公園で見つけた木漏れ日の風景、季節の花、身近な生きものの写真を"
          "載せています。\r\n写真は毎週末に更新しています。");
    u.SummaryM = S("森や公園の木漏れ日と季節の花の写真を載せています。");
    u.SummaryS = S("木漏れ日と季節の花の写真");
}

void FillSettings(kestrel::DocumentSettings& s, int partnerCount) {
    s.BBSId = "yoko";
    s.WebMailId = "yoko@komorebi.example.jp";
    s.EntryIdSymbol = "KS";
    s.EntryIdDigits = 5;
    // The records use numbers 1 to 30 (08KS00001 to 08KS00030), so the next entry is numbered 31.
    s.NextEntryNumber = partnerCount + 1;
    s.MailButtonIndex = kestrel::kMailButtonSendMail;
    s.SmtpHost = "smtp.example.jp";
    s.SmtpUserId = "yoko";
    s.SmtpMailAddress = "yoko@komorebi.example.jp";
    s.SmtpPort = "587";
    // Japanese lines are converted, while the URL and address lines are ASCII and kept as they
    // are.
    s.SignatureLines = {S("――――――――――――――――"), S("こもれび写真館　青木 陽子"),
                        "http://komorebi.example.jp/", "yoko@komorebi.example.jp"};
}

kestrel::VadodedizDataSet MakeRecord(const Partner& p, int i) {
    kestrel::VadodedizDataSet r;
    char id[16];
    // "08KS" plus five digits is 9 characters, well within the buffer.
    std::snprintf(id, sizeof id, "08KS%05d", i + 1);
    const std::string site = std::string("http://") + p.host + "/";
    r.EntryId = id;
    // Over i = 0 to 29, the month is 1 to 3 and the day 1 to 28, valid in every month; i = 12
    // gives /02/01.
    r.EntryDate = Date(1 + i / 10, 1 + (i * 7) % 28);
    r.SiteName = S(p.siteName);
    r.CatchCopy = S(p.catchCopy);
    r.MasterName = S(p.masterName);
    r.SiteUrl = site;
    // Every fifth record (i = 4, 9, …) has no link page; of the rest, odd i use link.html and even
    // i use links/index.html.
    r.LinkUrl = i % 5 == 4 ? "http://" : site + (i % 2 ? "link.html" : "links/index.html");
    // Records with i = 5, 11, 17, 23 and 29 get no mail address.
    r.MailAddress = i % 6 == 5 ? "" : std::string("webmaster@") + p.host;
    r.ContactForm = i % 3 == 0 ? site + "bbs/" : "http://";
    r.BannerUrl = i % 4 == 3 ? "http://" : site + "img/banner.gif";
    r.Summary = S(p.summary);
    r.Note = S(p.note);
    // Every state (-1 to 4), kind (-1 to 7), page and direction appears.
    r.LinkState = i % 6 - 1;
    r.LinkKind = i % 9 - 1;
    r.TopSub = i % 4 - 1;
    r.WhichHail = i % 3;
    // Checking is off for i = 6, 13, 20 and 27.
    r.CheckEnable = i % 7 == 6 ? 0 : 1;
    r.ThankMail = r.LinkState == kestrel::kLinkStateListed ? 1 : 0;
    // States at or above kLinkStateApplied get a hail date, and only listed records get a
    // completion date; both days stay within 1 to 28.
    if (r.LinkState >= kestrel::kLinkStateApplied) r.HailDate = Date(2 + i / 10, 1 + (i * 3) % 28);
    if (r.LinkState == kestrel::kLinkStateListed) r.CompleteDate = Date(3 + i / 10, 1 + i % 28);
    // For i = 0: box 1, plus boxes 3 and 4; for i = 4: boxes 5 and 2, with the third slot 0.
    r.InsertBox1 = 1 + i % 5;
    r.InsertBox2 = i % 4 == 0 ? 1 + (i + 2) % 5 : 0;
    r.InsertBox3 = i % 10 == 0 ? 1 + (i + 3) % 5 : 0;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    // More than one argument prints the usage and exits with 2, before anything is written.
    if (argc > 2) {
        std::fputs("Usage: make-sample [OUTPUT.vaz]\n", stderr);
        return 2;
    }
    // The default path is relative, so it is resolved against the working directory.
    const std::filesystem::path output = argc == 2 ? argv[1] : "examples/sample.vaz";

    kestrel::VadodedizDataSource store;
    kestrel::DocumentSettings settings;
    kestrel::InsertBoxList boxes;
    kestrel::UserSite site;
    FillInsertBoxes(boxes);
    FillUserSite(site);
    const int count = static_cast<int>(std::size(kPartners));
    FillSettings(settings, count);
    for (int i = 0; i < count; ++i) {
        store.DataSet = MakeRecord(kPartners[i], i);
        // Any add result other than kAddDone ends the run with 1, so no output file is written.
        if (store.AddRecord() != kestrel::kAddDone) return 1;
        // Records are added and written in kPartners order, which keeps the output the same on
        // every run.
        store.WriteRecord(store.CurrentIndex());
    }

    const kestrel::DocumentResult result =
        kestrel::WriteVadodedizDocument(output, {store, settings, boxes, site}, nullptr);
    // On failure the path and the result's text go to stderr and the exit code is 1.
    if (result != kestrel::DocumentResult::kOk) {
        std::fprintf(stderr, "make-sample: %s: %s\n", output.c_str(),
                     std::string(kestrel::DocumentResultText(result)).c_str());
        return 1;
    }
    std::printf("wrote %s (%d partners)\n", output.c_str(), count);
    return 0;
}
