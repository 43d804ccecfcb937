/*
 * Builds repeatable, seeded test partner records in Shift_JIS and loads them into a store, and
 * reads the process's current and peak resident memory. The word lists are converted from UTF-8
 * once and shared. Each record's fields come from a generator seeded by both seed and i, so the
 * same pair always yields the same record. RealisticRecords and FillStore walk the same lightly
 * shuffled ListOrder, so the vector and the store hold equal records in the same order.
 */
#include "support/realistic_records.h"

#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <random>
#include <string_view>

#include "core/text/codec.h"

namespace kestrel::bench {
namespace {

// Each word is converted with Utf8ToSjis, so the records carry the store's encoding rather than
// UTF-8.
template <std::size_t N>
std::array<std::string, N> ToSjis(const std::array<std::string_view, N>& utf8) {
    std::array<std::string, N> out;
    for (std::size_t i = 0; i < N; ++i) out[i] = Utf8ToSjis(utf8[i]);
    return out;
}

// The repeated empty strings weight the picks toward an empty field: half of all notes and a third
// of all suffixes come out empty. The host names stay unconverted because they only go into ASCII
// URLs and addresses.
struct Words {
    std::array<std::string, 16> namePrefix = ToSjis<16>({
        "星の",
        "夢見る",
        "ねこの",
        "月光",
        "こもれび",
        "桜色の",
        "風の",
        "雨音",
        "ひだまり",
        "青い",
        "小さな",
        "真夜中の",
        "虹色",
        "森の",
        "硝子の",
        "白銀の",
    });
    std::array<std::string, 13> nameNoun = ToSjis<13>({
        "図書館",
        "小部屋",
        "アトリエ",
        "日記",
        "ギャラリー",
        "工房",
        "ノート",
        "庭園",
        "書斎",
        "物語",
        "散歩道",
        "喫茶室",
        "観測所",
    });
    std::array<std::string, 6> nameSuffix = ToSjis<6>({
        "",
        "",
        "☆",
        "～Ｒｅｖ",
        "（仮）",
        "ＤＸ",
    });
    std::array<std::string, 12> master = ToSjis<12>({
        "さくら",
        "みずき",
        "ゆうと",
        "管理人Ａ",
        "はるか",
        "蒼井",
        "tomo",
        "りん",
        "葉月",
        "ミナト",
        "kaz",
        "しおり",
    });
    std::array<std::string, 8> catchCopy = ToSjis<8>({
        "オリジナル小説とイラストのサイトです",
        "日々のできごとを綴るのんびり日記",
        "写真と詩の小さな展示室へようこそ",
        "ファンタジー長編連載中！",
        "手作り素材を配布しています",
        "",
        "猫と本とコーヒーの話",
        "創作ＢＬ・ＮＬ小説置き場",
    });
    std::array<std::string, 8> summary = ToSjis<8>({
        "管理人が書いたオリジナルのファンタジー小説を掲載しています。更新は不定期です。",
        "季節の写真と短い詩を載せています。相互リンク大歓迎です。",
        "イラスト・漫画・日記のサイト。ゆっくりしていってください。",
        "フリー素材（壁紙・アイコン・バナー）を配布中。利用規約を読んでからお使いください。",
        "読書感想文と本の紹介。ミステリーとＳＦが中心です。",
        "",
        "ハンドメイド雑貨の作品紹介と作り方のメモ。",
        "長編小説「星降る街の物語」連載中。毎週日曜日更新予定。",
    });
    std::array<std::string, 4> note = ToSjis<4>({
        "",
        "",
        "バナー変更あり",
        "メール返信待ち",
    });
    std::array<std::string_view, 12> host = {
        "hoshi", "yume",   "neko",     "tsuki", "sakura", "komorebi",
        "kaze",  "amaoto", "hidamari", "niji",  "mori",   "garasu",
    };
};

// Built on first use, so the conversion runs once per process.
const Words& TheWords() {
    static const Words words;
    return words;
}

// Date(2008, 5, 3) gives "2008/05/03"; the ten characters and the terminator fit in the 16-byte
// buffer.
std::string Date(int year, int month, int day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", year, month, day);
    return text;
}

}  // namespace

const std::string& RareSiteNameWord() {
    return TheWords().nameNoun[12];
}  // 観測所

VadodedizDataSet RealisticRecord(std::uint32_t i, std::uint32_t seed) {
    const Words& w = TheWords();
    // Mixes seed and i with wrapping unsigned arithmetic, so each record has its own generator
    // whatever order records are made in.
    std::mt19937 random(seed * 0x9E3779B9u + i);
    auto pick = [&random](const auto& list) -> const auto& {
        return list[random() % list.size()];
    };
    // The noun of the rare word comes once in about fifty records.
    auto noun = [&]() -> const std::string& {
        // The other branch draws only from indexes 0 to 11, so index 12 appears in about one name
        // in fifty.
        return random() % 50 == 0 ? w.nameNoun[12] : w.nameNoun[random() % 12];
    };

    VadodedizDataSet r;
    // The year advances every 6000 records and wraps after 20 years: i=0 gives 2005, i=13000 gives
    // 2007 and i=120000 gives 2005 again.
    const int year = 2005 + static_cast<int>(i / 6000) % 20;
    const int month = 1 + static_cast<int>(random() % 12);
    const int day = 1 + static_cast<int>(random() % 28);
    char id[32];
    // i=4999 in 2005 gives "05AB05000"; the %100000 makes i=99999 give "…AB00000".
    std::snprintf(id, sizeof id, "%02dAB%05u", year % 100, (i + 1) % 100000);
    r.EntryId = id;
    r.EntryDate = Date(year, month, day);
    r.SiteName = pick(w.namePrefix) + noun() + pick(w.nameSuffix);
    r.CatchCopy = pick(w.catchCopy);
    r.MasterName = pick(w.master);

    const std::string host(pick(w.host));
    const std::string number = std::to_string(i);
    switch (random() % 4) {
        case 0:
            r.SiteUrl = "http://www." + host + number + ".com/";
            break;
        case 1:
            r.SiteUrl = "http://" + host + number + ".web.fc2.example.jp/index.html";
            break;
        case 2:
            r.SiteUrl = "http://homepage" + std::to_string(i % 3 + 1) + ".nifty.example.com/~" +
                        host + number + "/";
            break;
        default:
            r.SiteUrl = "https://" + host + ".example.net/" + number + "/top.htm";
            break;
    }
    const std::string directory = r.SiteUrl.substr(0, r.SiteUrl.rfind('/') + 1);
    r.LinkUrl = directory + (random() % 2 ? "link.html" : "links/index.html");
    r.MailAddress = host + number + "@mail.example.jp";
    r.ContactForm = random() % 3 ? "http://bbs.example.jp/cgi-bin/bbs.cgi?id=" + host + number
                                 : std::string("http://");
    r.BannerUrl = random() % 2 ? directory + "banner.gif" : std::string("http://");
    r.Summary = pick(w.summary);
    r.Note = pick(w.note);
    // The state ranges from -1 to 4. The dates cap at day 28, so day 27 gives a hail date and a
    // completion date both on the 28th.
    r.LinkState = static_cast<std::int32_t>(random() % 6) - 1;
    if (r.LinkState >= 1) r.HailDate = Date(year, month, std::min(day + 1, 28));
    if (r.LinkState == 2) r.CompleteDate = Date(year, month, std::min(day + 3, 28));
    r.LinkKind = r.LinkState == 2 ? static_cast<std::int32_t>(random() % 8) : -1;
    r.TopSub = static_cast<std::int32_t>(random() % 4) - 1;
    r.CheckEnable = random() % 5 ? 1 : 0;
    r.ThankMail = static_cast<std::uint8_t>(random() % 2);
    r.WhichHail = static_cast<std::int32_t>(random() % 3);
    r.InsertBox1 = 1 + static_cast<std::int32_t>(random() % 5);
    // Zero in two records of three, otherwise 6 to 8.
    r.InsertBox2 = random() % 3 ? 0 : 6 + static_cast<std::int32_t>(random() % 3);
    return r;
}

namespace {

// The list order: record i at position i, except that about one position in
// ten is swapped with another.
std::vector<std::uint32_t> ListOrder(std::size_t count, std::uint32_t seed) {
    std::vector<std::uint32_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::uint32_t>(i);
    std::mt19937 random(seed);
    // Makes count/20 swaps, each moving at most two positions, so the result is still a
    // permutation. With fewer than 20 records no swap happens, so the modulo is never taken by
    // zero.
    for (std::size_t n = 0; n < count / 20; ++n)
        std::swap(order[random() % count], order[random() % count]);
    return order;
}

}  // namespace

std::vector<VadodedizDataSet> RealisticRecords(std::size_t count, std::uint32_t seed) {
    std::vector<VadodedizDataSet> records;
    records.reserve(count);
    for (std::uint32_t i : ListOrder(count, seed)) records.push_back(RealisticRecord(i, seed));
    return records;
}

void FillStore(VadodedizDataSource& store, std::size_t count, std::uint32_t seed) {
    for (std::uint32_t i : ListOrder(count, seed)) {
        // Stops quietly at the first refused add, leaving the store with fewer than count records.
        if (store.AddRecord() != kAddDone) return;
        store.DataSet = RealisticRecord(i, seed);
        store.WriteRecord(store.CurrentIndex());
    }
}

std::size_t CurrentResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        // Of the two fields read from statm, the second is resident pages; it is multiplied by the
        // page size, and an unreadable file gives 0.
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::size_t PeakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, hence the factor of 1024.
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

}  // namespace kestrel::bench
