#pragma once
// The fixed texts of the link check, as Shift_JIS bytes: result-log lines,
// labels and the warnings of a run. Built once from their UTF-8 spelling.

#include <string>

namespace kestrel {

struct LinkCheckTexts {
    // Before-labels, by link state; kStateUnset for -1 and unknown states.
    std::string BeforeNew;        // "[ 新規 ]⇒"
    std::string BeforeApplied;    // "[申請中]⇒"
    std::string BeforeListed;     // "[ 掲載 ]⇒"
    std::string BeforeNotListed;  // "[非掲載]⇒"
    std::string BeforeUnclear;    // "[ 不明 ]⇒"
    std::string BeforeUnset;      // "[      ]⇒"

    // The state-and-kind part of a listed line, kinds 0-3 and 4-7 (IF-).
    std::string Listed[4];    // "[ 掲載 ] テキスト : " ...
    std::string IfListed[4];  // "[ 掲載 ] IF-テキスト: " ...

    // The 8-byte kind labels of the no-link-back lines; KindBlank for others.
    std::string KindLabel[4];  // "テキスト", "バナー  ", "DLバナー", "両方    "
    std::string KindBlank;     // eight blanks

    // The state part of the no-link-back lines.
    std::string StateNew;        // "[ 新規 ] "
    std::string StateApplied;    // "[申請中] "
    std::string StateNotListed;  // "[非掲載] "
    std::string KindSeparator;   // " : "

    std::string AnalyzeFailure;  // "[不明] analyze failure : "
    std::string AccessFailure;   // "[不明] access failure : "
    // An access failure because a redirect to an internal address was refused.
    std::string RedirectRefused;  // "[不明] access failure (redirect to a private address) : "

    // Codes of the display-only lines.
    std::string CodeTimeOut;           // "TimeOut"
    std::string CodeNotFound;          // "not found"
    std::string CodeEmpty;             // "empty"
    std::string CodeDifferentCharset;  // "？"
    std::string CodeProcessError;      // "P-error"
    std::string NoTitle;               // "no title"

    // The line under a partner whose page was rendered (its scripts run):
    // "　　※ JavaScript " and "で作られたリンクを確認しました", "実行後のページにも
    // リンクがありません", "の実行が時間切れになりました（元のページで判定）" or
    // "の実行に失敗しました（元のページで判定）".
    std::string RenderedFound;
    std::string RenderedNotFound;
    std::string RenderTimedOut;
    std::string RenderFailed;

    std::string Omitted;  // "．．．（省略）", the first line of a trimmed log

    // Run texts.
    std::string RunStart;       // "相互リンク点検処理開始..."
    std::string RunStopped;     // "途中終了しました"
    std::string RunEnd;         // "相互リンク点検処理終了"
    std::string PercentSuffix;  // " % 完了     "
    std::string TitlePrefix;    // "点検="
    std::string ProductTitle;   // "Kestrel"
    std::string NoNetwork;      // "インターネットに接続できません！"
    std::string NoUserSiteUrl;  // "ユーザーサイトURLを設定してください！"
    std::string NoUrlInList;    // "リストにURLがありません！"
};

const LinkCheckTexts& CheckTexts();

}  // namespace kestrel
