/*
 * Builds all fixed link-check texts once in a function-local static. Each text is converted from
 * UTF-8 to Shift_JIS, so callers get bytes ready for the log. The language makes that first
 * initialization happen once, even when threads race, and every call returns the same object.
 */
#include "core/check/check_texts.h"

#include "core/text/codec.h"

namespace kestrel {

const LinkCheckTexts& CheckTexts() {
    // The lambda is called immediately, so the object can be const and is complete before any
    // caller sees it.
    static const LinkCheckTexts texts = [] {
        LinkCheckTexts t;
        t.BeforeNew = Utf8ToSjis("[ 新規 ]⇒");
        t.BeforeApplied = Utf8ToSjis("[申請中]⇒");
        t.BeforeListed = Utf8ToSjis("[ 掲載 ]⇒");
        t.BeforeNotListed = Utf8ToSjis("[非掲載]⇒");
        t.BeforeUnclear = Utf8ToSjis("[ 不明 ]⇒");
        t.BeforeUnset = Utf8ToSjis("[      ]⇒");

        // The blanks after each kind word give the four labels equal Shift_JIS byte lengths: four
        // full-width characters take 8 bytes plus 1 blank, three take 6 plus 3. IfListed pads the
        // same way, to 8.
        t.Listed[0] = Utf8ToSjis("[ 掲載 ] テキスト : ");
        t.Listed[1] = Utf8ToSjis("[ 掲載 ] バナー   : ");
        t.Listed[2] = Utf8ToSjis("[ 掲載 ] DLバナー : ");
        t.Listed[3] = Utf8ToSjis("[ 掲載 ] 両方     : ");
        t.IfListed[0] = Utf8ToSjis("[ 掲載 ] IF-テキスト: ");
        t.IfListed[1] = Utf8ToSjis("[ 掲載 ] IF-バナー  : ");
        t.IfListed[2] = Utf8ToSjis("[ 掲載 ] IF-DLバナー: ");
        t.IfListed[3] = Utf8ToSjis("[ 掲載 ] IF-両方    : ");

        // Each full-width character takes two Shift_JIS bytes, so every label is 8 bytes: 4×2,
        // 3×2+2, 2+3×2, 2×2+4. This matches the eight ASCII blanks of KindBlank.
        t.KindLabel[0] = Utf8ToSjis("テキスト");
        t.KindLabel[1] = Utf8ToSjis("バナー  ");
        t.KindLabel[2] = Utf8ToSjis("DLバナー");
        t.KindLabel[3] = Utf8ToSjis("両方    ");
        // Pure-ASCII texts such as this one are assigned without conversion, because Shift_JIS
        // writes these characters as the same single bytes.
        t.KindBlank = "        ";

        t.StateNew = Utf8ToSjis("[ 新規 ] ");
        t.StateApplied = Utf8ToSjis("[申請中] ");
        t.StateNotListed = Utf8ToSjis("[非掲載] ");
        t.KindSeparator = " : ";

        t.AnalyzeFailure = Utf8ToSjis("[不明] analyze failure : ");
        t.AccessFailure = Utf8ToSjis("[不明] access failure : ");
        t.RedirectRefused = Utf8ToSjis("[不明] access failure (redirect to a private address) : ");

        t.CodeTimeOut = "TimeOut";
        t.CodeNotFound = "not found";
        t.CodeEmpty = "empty";
        // Unlike the other codes, this one is a full-width character, so it needs conversion.
        t.CodeDifferentCharset = Utf8ToSjis("？");
        t.CodeProcessError = "P-error";
        t.NoTitle = "no title";

        t.RenderedFound = Utf8ToSjis("　　※ JavaScript で作られたリンクを確認しました");
        t.RenderedNotFound = Utf8ToSjis("　　※ JavaScript 実行後のページにもリンクがありません");
        t.RenderTimedOut =
            Utf8ToSjis("　　※ JavaScript の実行が時間切れになりました（元のページで判定）");
        t.RenderFailed = Utf8ToSjis("　　※ JavaScript の実行に失敗しました（元のページで判定）");

        t.Omitted = Utf8ToSjis("．．．（省略）");

        t.RunStart = Utf8ToSjis("相互リンク点検処理開始...");
        t.RunStopped = Utf8ToSjis("途中終了しました");
        t.RunEnd = Utf8ToSjis("相互リンク点検処理終了");
        t.PercentSuffix = Utf8ToSjis(" % 完了     ");
        t.TitlePrefix = Utf8ToSjis("点検=");
        // The product name is plain ASCII and is stored as is.
        t.ProductTitle = "Kestrel";
        t.NoNetwork = Utf8ToSjis("インターネットに接続できません！");
        t.NoUserSiteUrl = Utf8ToSjis("ユーザーサイトURLを設定してください！");
        t.NoUrlInList = Utf8ToSjis("リストにURLがありません！");
        return t;
    }();
    return texts;
}

}  // namespace kestrel
