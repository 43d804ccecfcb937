/*
 * Turns the stored numbers of a check history (times, states, kinds, pages, end reasons, modes,
 * found marks, open results) into Shift_JIS display texts. Each label table is written in UTF-8
 * and converted once, on first use, into a function-local static. Lookups go through Pick, so
 * every returned reference points at storage that lives for the whole program.
 */
#include "core/history/history_texts.h"

#include <array>
#include <ctime>

#include "core/text/codec.h"

namespace kestrel {
namespace {

// Converts each UTF-8 label to Shift_JIS in table order, so index i of the result is label i of
// the input.
template <std::size_t N>
std::array<std::string, N> SjisTable(const std::array<const char*, N>& utf8) {
    std::array<std::string, N> out;
    for (std::size_t i = 0; i < N; ++i) out[i] = Utf8ToSjis(utf8[i]);
    return out;
}

// The index is signed and 64-bit, so a negative value is rejected before the cast; with size 3,
// both index 3 and index -1 give the fallback. The result is a reference, so the table and the
// fallback must both be statics.
const std::string& Pick(const std::string* table, std::size_t size, std::int64_t index,
                        const std::string& fallback) {
    return index >= 0 && static_cast<std::size_t>(index) < size
               ? table[static_cast<std::size_t>(index)]
               : fallback;
}

const std::string kEmpty;

}  // namespace

std::string HistoryTimeText(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // localtime_r fills a tm owned by this call, so concurrent calls share no result buffer; the
    // formatted text of a four-digit year is 19 characters.
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
    return text;
}

const std::string& HistoryStateText(std::int32_t state) {
    static const auto kStates =
        SjisTable<6>({"未設定", "新規", "申請中", "掲載", "非掲載", "不明"});
    // The table is read from its second slot, so state 0 maps to 新規 and 4 maps to 不明; -1, 5 and
    // any other value fall back to slot 0, 未設定.
    return Pick(kStates.data() + 1, 5, state, kStates[0]);
}

const std::string& HistoryKindText(std::int32_t kind) {
    static const auto kKinds = SjisTable<8>({"テキスト", "バナー", "DLバナー", "両方",
                                             "IF-テキスト", "IF-バナー", "IF-DLバナー", "IF-両方"});
    return Pick(kKinds.data(), kKinds.size(), kind, kEmpty);
}

const std::string& HistoryPageText(std::int32_t topSub) {
    static const auto kPages = SjisTable<3>({"トップ", "サブ", "両方"});
    return Pick(kPages.data(), kPages.size(), topSub, kEmpty);
}

// Returns by value because an unlisted reason is shown as its number, e.g. 1 gives "1".
std::string HistoryEndText(int endReason) {
    static const auto kEnds = SjisTable<3>({"完了", "中止", "未完了"});
    switch (endReason) {
        case 0:
            return kEnds[0];
        case 2:
            return kEnds[1];
        case kHistoryRunUnfinished:
            return kEnds[2];
        default:
            return std::to_string(endReason);
    }
}

const std::string& HistoryModeText(int mode) {
    static const auto kModes = SjisTable<2>({"全体", "選択"});
    return Pick(kModes.data(), kModes.size(), mode, kEmpty);
}

const std::string& HistoryFoundText(bool found) {
    static const auto kMarks = SjisTable<2>({"×", "○"});
    return kMarks[found ? 1 : 0];
}

const std::string& HistoryRecordNotice(HistoryOpenResult result) {
    // By HistoryOpenResult.
    static const auto kNotices = SjisTable<12>({
        "",
        "",
        "点検履歴を保存できません（フォルダーに書き込めません）．",
        "点検履歴のファイルが別のドキュメントのものです．履歴は記録しません．",
        "点検履歴のファイルが壊れています．履歴は記録しません．",
        "点検履歴を保存できません（ファイルに書き込む権限がありません）．",
        "点検履歴を保存できません（ファイルが別のユーザーのもので，書き込む権限がありません）．",
        "点検履歴を保存できません（別のプログラムがファイルをロックしています）．",
        "点検履歴を保存できません（履歴の名前のフォルダーがあります）．",
        "点検履歴を保存できません（履歴の名前が FIFO などの特殊なファイルです）．",
        "点検履歴を保存できません（履歴のファイルがシンボリックリンクです）．",
        "点検履歴を保存できません（ディスクがいっぱいか，書き込みに失敗しました）．",
    });
    // The table is indexed by the enum's value, so its twelve entries must stay in
    // HistoryOpenResult order; kOk and kNoHistory give no notice.
    return Pick(kNotices.data(), kNotices.size(), static_cast<int>(result), kEmpty);
}

const std::string& HistoryWriteFailedNotice() {
    static const std::string kNotice =
        Utf8ToSjis("点検履歴の書き込みに失敗しました．この点検の残りは記録しません．");
    return kNotice;
}

// Unlike the record notices, kNoHistory and kUnwritable both read as a history that does not exist
// yet.
const std::string& HistoryReadNotice(HistoryOpenResult result) {
    // By HistoryOpenResult.
    static const auto kNotices = SjisTable<12>({
        "",
        "点検履歴はまだありません．",
        "点検履歴はまだありません．",
        "点検履歴のファイルが別のドキュメントのものです．",
        "点検履歴のファイルを読めません（壊れているか，点検履歴のファイルではありません）．",
        "点検履歴のファイルを読めません（ファイルを読む権限がありません）．",
        "点検履歴のファイルを読めません（ファイルが別のユーザーのもので，読む権限がありません）．",
        "点検履歴のファイルを読めません（別のプログラムがファイルをロックしています）．",
        "点検履歴のファイルを読めません（履歴の名前がフォルダーです）．",
        "点検履歴のファイルを読めません（履歴の名前が FIFO などの特殊なファイルです）．",
        "点検履歴のファイルを読めません（履歴のファイルがシンボリックリンクです）．",
        "点検履歴のファイルを読めません（ディスクの読み込みに失敗しました）．",
    });
    return Pick(kNotices.data(), kNotices.size(), static_cast<int>(result), kEmpty);
}

}  // namespace kestrel
