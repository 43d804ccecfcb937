#pragma once
// Sends one mail over SMTP with libcurl: one connection per mail (greeting,
// EHLO/HELO with the user ID as the greeting name, STARTTLS when offered or
// required, AUTH when a password is set, MAIL FROM, RCPT TO, DATA with the
// message dot-stuffed, QUIT). Blocking: callers that must stay responsive run
// it on a worker thread. Never logs anything, least of all the password.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace kestrel {

struct SmtpAccount {
    std::string Host;      // HostEdit
    std::string Port;      // PortEdit: a run of digits, else 25 is used
    std::string UserId;    // UserIDEdit: the greeting name, and the login with a password
    std::string Password;  // SmtpPasswordEdit: empty for a session without AUTH
    // Certificates to trust instead of the system's (tests); empty for the system's.
    std::string CaFile;
    // The connection and the server's greeting (whole seconds count).
    std::chrono::milliseconds ConnectTimeout{30000};
    // A server that sends nothing for this long ends the session: no reply
    // to a command (the final dot and QUIT included) and no stalled upload
    // waits longer (whole seconds count, at least one).
    std::chrono::milliseconds StallTimeout{60000};
};

// The port to use: the text when it is a non-empty run of digits naming a
// port (1-65535), else 25.
int SmtpPortNumber(std::string_view portText);

// What the status line can show while a session runs.
enum class SmtpEvent : int {
    kHostResolved = 0,  // "ホスト解決"
    kConnected = 1,     // "接続完了．"
    kSending = 2,       // "メール送信中．．．"
    kDisconnected = 3,  // "切断．"
    kInvalidHost = 4,   // "無効なホスト．"
};

enum class SmtpResult : int {
    kSent = 0,        // "送信しました．"
    kNoAddress = 1,   // connected, but there was no recipient to send to
    kSendFailed = 2,  // "送信失敗．": the server refused the envelope or the message
    kConnectFailed =
        3,  // "接続失敗．": no connection, bad greeting, EHLO/HELO, TLS or login refused
};

struct SmtpOutcome {
    SmtpResult Result = SmtpResult::kConnectFailed;
    // A short English reason from the transfer library (never a secret).
    std::string Detail;
};

using SmtpEventSink = std::function<void(SmtpEvent)>;

// Connects with account and, when recipient is not empty, sends message (the
// bytes that follow DATA, lines ending in CR LF, not yet dot-stuffed) from
// envelopeFrom to recipient. With an empty recipient the session only
// connects, says QUIT and ends with kNoAddress. An address that
// CheckMailAddress refuses ends in kSendFailed before anything is
// connected. events may be empty; it runs on the calling thread.
SmtpOutcome SendSmtpMail(const SmtpAccount& account, std::string_view envelopeFrom,
                         std::string_view recipient, std::string_view message,
                         const SmtpEventSink& events = {});

}  // namespace kestrel
