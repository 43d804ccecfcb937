/*
 * Supplies the Shift_JIS message for each lexer error code. The messages are kept as UTF-8
 * literals indexed by code and are converted with Utf8ToSjis into a function-local static table
 * the first time any text is requested; later calls only index that table.
 */
#include "core/html/lexer_errors.h"

#include <array>
#include <string>

#include "core/text/codec.h"

namespace kestrel {

namespace {

// Entry i is the text of code i, one per code from 0 through kLexLastErrorCode.
constexpr std::array<std::string_view, kLexLastErrorCode + 1> kUtf8Texts = {
    "エラーなし。",
    "不明なエラー。",
    "エラーが多すぎる。",
    "文法エラー。",
    "文字参照の記述がおかしい。",
    "引数文字列が文字参照ではない。",
    "数値文字参照の記述がおかしい。",
    "数値文字参照の範囲エラー。",
    "数値文字参照の記述が長すぎる。",
    "数値文字参照で文字列の終端に達した。",
    "文字実体参照の記述がおかしい。",
    "文字実体参照の予約語が見つからない。",
    "文字実体参照の範囲エラー。",
    "文字実体参照の記述が長すぎる。",
    "文字実体参照で文字列の終端に達した。",
    "要素の構文エラー。",
    "要素名の予約語が見つからない。",
    "要素名の記述がおかしい。",
    "要素名の記述が長すぎる。",
    "空要素のタグは記述してはならない。",
    "終了タグの予約語が見つからない。",
    "終了タグの記述がおかしい。",
    "終了タグの記述が長すぎる。",
    "属性名の予約語が見つからない。",
    "属性名の記述がおかしい。",
    "属性名の記述が長すぎる。",
    "引用符の省略で使えない文字。",
    "必要のない引用符。",
    "URLの記述がおかしい。",
    "エスケープ機構の記述がおかしい。",
    "引数文字列がエスケープ機構ではない。",
    "エスケープ機構で文字列の終端に達した。",
    "要素内容でマークアップ記号は使えない。",
    "属性値CDATAの記述がおかしい。",
};

const std::array<std::string, kLexLastErrorCode + 1>& SjisTexts() {
    static const std::array<std::string, kLexLastErrorCode + 1> texts = [] {
        std::array<std::string, kLexLastErrorCode + 1> out;
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = Utf8ToSjis(kUtf8Texts[i]);
        return out;
    }();
    return texts;
}

}  // namespace

std::string_view LexerErrorText(std::int32_t code) {
    // Codes outside the range, such as -1 or 34, get the unknown-error text. The view points into
    // the static table and stays valid for the rest of the program.
    if (code < 0 || code > kLexLastErrorCode) code = kLexUnknownError;
    return SjisTexts()[static_cast<std::size_t>(code)];
}

}  // namespace kestrel
