#pragma once
// The fixed texts of the two imports, as UTF-8 (the windows and the command
// line show them; they never go into a document).

namespace kestrel::import_texts {

inline constexpr const char* kOnlyCsv = "取り込めるのはCSVファイルだけです！";
inline constexpr const char* kOnlyHtml = "取り込めるのはHTMLファイルだけです！";
inline constexpr const char* kCannotOpen = "ファイルを開けませんでした！";
inline constexpr const char* kOverlap = "項目名の選択が重複しています！\nやり直してください！";
inline constexpr const char* kNoChoice = "項目名を選択してください！";
inline constexpr const char* kNoFile = "ファイル表示から始めてください！";
inline constexpr const char* kFileMissing = "ファイルが見付かりません！";
inline constexpr const char* kFull = "データがいっぱいです！\nこれ以上取り込めません！";
inline constexpr const char* kEntryIdsExhausted =
    "登録IDの連番が上限に達しました！\nこれ以上取り込めません！\n"
    "その他の設定で登録IDの桁数を増やして下さい！";
inline constexpr const char* kCsvDone = "CSVファイルを取り込みました！";
inline constexpr const char* kCsvFailed = "CSVファイルを取り込めませんでした！";
inline constexpr const char* kNoCharset =
    "文字セットの自動判別ができません！\n手動選択でやり直してください！";
inline constexpr const char* kAnalyzeFailed = "HTMLファイルの解析が出来ませんでした！";
inline constexpr const char* kBlocksFailed = "ブロックの解析が出来ませんでした！";
inline constexpr const char* kNoRows = "取り込むデータがありません！";
inline constexpr const char* kHtmlDone = "HTMLリンク情報を取り込みました！";
inline constexpr const char* kHtmlFailed = "HTMLリンク情報を取り込めませんでした！";

}  // namespace kestrel::import_texts
