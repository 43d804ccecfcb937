#pragma once
// The rules of the contact windows that do not depend on a window: the
// sequence of partners to write to through their BBS or contact form, and what the
// main window's mail button does in each of its modes.

#include <string>
#include <string_view>
#include <vector>

#include "core/settings/document_settings.h"
#include "core/url/url_utils.h"

namespace kestrel {

class DisplayOrder;
class VadodedizDataSource;

// One partner of the sequence: its list row, and for display its site name
// and the URL the browser opens (Shift_JIS, as the grid shows them).
struct WriteTarget {
    int Row = 0;
    std::string SiteName;
    std::string Url;

    friend bool operator==(const WriteTarget&, const WriteTarget&) = default;
};

// The partners of list rows first..last (inclusive, data rows only) that
// are reached through their site rather than by mail: a partner with a mail
// address is left out; the URL is the BBS/form URL, or the top page when
// that is not set; a partner with neither (or whose URL the browser may not
// open) is left out.
std::vector<WriteTarget> BuildWriteSequence(const VadodedizDataSource& store,
                                            const DisplayOrder& order, int first, int last);

// A position in a sequence, stepped by the "次のサイト" / "前のサイト" buttons.
class WriteSequence final {
public:
    enum class Step : int {
        kMoved = 0,
        kAtEnd = 1,    // "終了しました！"
        kAtStart = 2,  // "これ以上戻れません！"
    };

    WriteSequence() = default;
    explicit WriteSequence(std::vector<WriteTarget> targets) : m_targets(std::move(targets)) {}

    bool Empty() const { return m_targets.empty(); }
    int Size() const { return static_cast<int>(m_targets.size()); }
    int Position() const { return m_position; }
    const WriteTarget& Current() const { return m_targets[static_cast<std::size_t>(m_position)]; }
    const std::vector<WriteTarget>& Targets() const { return m_targets; }

    void Rewind() { m_position = 0; }
    Step Next();
    Step Back();

private:
    std::vector<WriteTarget> m_targets;
    int m_position = 0;
};

// What the mail button does, decided in the order the checks are made.
enum class MailButtonAction : int {
    kOneRowOnly = 0,     // "1行だけ選択してください！"
    kNoData = 1,         // "データがありません！"
    kWebMail = 2,        // status "Webメール.", then the web-mail command
    kUserBBS = 3,        // status "BBS表示.", then the user-BBS command
    kNoMailAddress = 4,  // "メールアドレスが有りません！"
    kMailProgram = 5,    // status "メールソフト起動.", then "mailto:ADDRESS"
    kOutlook = 6,        // status "Outlookでメール送信.", then the send-mail command
    kSendMail = 7,       // status "メール送信機能.", then the send-mail command
};

// selectedRows: rows highlighted in the grid; partners: rows the grid shows;
// mode: the document's mail-button mode; mailAddress: the current row's.
MailButtonAction DecideMailButton(int selectedRows, int partners, std::int32_t mode,
                                  std::string_view mailAddress);

}  // namespace kestrel
