#pragma once
// The per-document settings other than the user site and the insert boxes:
// work directory, logins, entry-ID format and counter, display options of the
// main list, the mail-button function and the SMTP account with its signature.

#include <cstdint>
#include <string>
#include <vector>

namespace kestrel {

// The functions of the main window's mail button (index of MailButtonRadioGroup).
enum MailButtonFunction : std::int32_t {
    kMailButtonSystemMailer = 0,
    kMailButtonOutlook = 1,
    kMailButtonSendMail = 2,
    kMailButtonWebMail = 3,
    kMailButtonBbs = 4,
};

struct DocumentSettings {
    static constexpr std::int32_t kDefaultEntryIdDigits = 5;
    static constexpr const char* kDefaultPort = "25";

    // Initial folder of the file dialogs; kept when a new document is started.
    std::string WorkDirectory;

    // Logins offered by the user-BBS and web-mail windows (BBSIdEdit,
    // BBSPasswordEdit, WebMailIdEdit, WebMailPasswordEdit).
    std::string BBSId;
    std::string BBSPassword;
    std::string WebMailId;
    std::string WebMailPassword;

    // Entry-ID format and counter.
    std::int32_t NextEntryNumber = 1;
    std::int32_t EntryIdDigits = kDefaultEntryIdDigits;  // EntryIdNumLengthEdit
    std::string EntryIdSymbol;                           // EntryIdSymbolEdit, up to 7 bytes

    // MailButtonRadioGroup item index (0-4).
    std::int32_t MailButtonIndex = kMailButtonSystemMailer;

    // Display options.
    bool OpenWindowCreateNewRecord = true;
    bool WideDispSiteName = false;
    bool FoldInsertBox1 = false;
    bool FoldInsertBox2 = false;
    bool FoldInsertBox3 = false;

    // SMTP account (HostEdit, UserIDEdit, MailAddressEdit, PortEdit).
    std::string SmtpHost;
    std::string SmtpUserId;
    std::string SmtpMailAddress;
    std::string SmtpPort = kDefaultPort;
    // SmtpPasswordEdit: kept in the credential store, never in the file.
    std::string SmtpPassword;
    // SubscriptionMemo: the signature, one entry per line.
    std::vector<std::string> SignatureLines;

    // Back to the defaults of a new document; the work directory keeps its value.
    void Reset();

    friend bool operator==(const DocumentSettings&, const DocumentSettings&) = default;
};

}  // namespace kestrel
