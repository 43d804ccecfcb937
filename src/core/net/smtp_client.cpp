#include "core/net/smtp_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace kestrel {
namespace {

constexpr int kDefaultSmtpPort = 25;
constexpr int kImplicitTlsPort = 465;

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The state one transfer shares with libcurl's callbacks.
struct Transfer {
    std::string_view Message;
    std::size_t Sent = 0;
    const SmtpEventSink* Events = nullptr;
    bool Resolved = false;
    bool Connected = false;
    bool EnvelopeStarted = false;

    void Tell(SmtpEvent event) const {
        if (Events && *Events) (*Events)(event);
    }
};

std::size_t ReadMessage(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t room = size * count;
    const std::size_t n = std::min(room, transfer->Message.size() - transfer->Sent);
    std::memcpy(buffer, transfer->Message.data() + transfer->Sent, n);
    transfer->Sent += n;
    return n;
}

bool StartsWith(const char* data, std::size_t size, std::string_view prefix) {
    return size >= prefix.size() && std::string_view(data, prefix.size()) == prefix;
}

// Follows the session to tell the status line and to know whether the
// envelope was reached. Only the command verbs are looked at; nothing is kept.
int Watch(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    if (type == CURLINFO_TEXT && !transfer->Resolved && StartsWith(data, size, "  Trying ")) {
        transfer->Resolved = true;
        transfer->Tell(SmtpEvent::kHostResolved);
    } else if (type == CURLINFO_HEADER_IN && !transfer->Connected) {
        transfer->Connected = true;
        transfer->Tell(SmtpEvent::kConnected);
    } else if (type == CURLINFO_HEADER_OUT) {
        if (StartsWith(data, size, "MAIL FROM") && !transfer->EnvelopeStarted) {
            transfer->EnvelopeStarted = true;
            transfer->Tell(SmtpEvent::kSending);
        }
    }
    return 0;
}

std::string UrlOf(CURL* easy, const SmtpAccount& account, int port) {
    const char* scheme = port == kImplicitTlsPort ? "smtps://" : "smtp://";
    std::string url = scheme;
    const bool ipv6 = account.Host.find(':') != std::string::npos;
    url += ipv6 ? "[" + account.Host + "]" : account.Host;
    url += ":" + std::to_string(port) + "/";
    // The path names the greeting name of EHLO/HELO.
    if (char* escaped = curl_easy_escape(easy, account.UserId.data(),
                                         static_cast<int>(account.UserId.size()))) {
        url += escaped;
        curl_free(escaped);
    }
    return url;
}

bool IsHostProblem(CURLcode code) {
    return code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_URL_MALFORMAT;
}

}  // namespace

int SmtpPortNumber(std::string_view portText) {
    if (portText.empty() || portText.size() > 5) return kDefaultSmtpPort;
    int value = 0;
    for (const char c : portText) {
        if (c < '0' || c > '9') return kDefaultSmtpPort;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535 ? value : kDefaultSmtpPort;
}

SmtpOutcome SendSmtpMail(const SmtpAccount& account, std::string_view envelopeFrom,
                         std::string_view recipient, std::string_view message,
                         const SmtpEventSink& events) {
    InitCurlOnce();
    SmtpOutcome outcome;
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) {
        outcome.Detail = "the transfer library could not start";
        return outcome;
    }
    CURL* e = easy.get();
    Transfer transfer;
    transfer.Message = message;
    transfer.Events = &events;

    const std::string url = UrlOf(e, account, SmtpPortNumber(account.Port));
    const std::string from = "<" + std::string(envelopeFrom) + ">";
    const std::string to = "<" + std::string(recipient) + ">";
    std::unique_ptr<curl_slist, ListDeleter> recipients(curl_slist_append(nullptr, to.c_str()));
    const bool sending = !recipient.empty();

    bool ok = true;
    const auto set = [&](CURLoption option, auto value) {
        ok = ok && curl_easy_setopt(e, option, value) == CURLE_OK;
    };
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(account.ConnectTimeout.count()));
    set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(CURLOPT_LOW_SPEED_TIME,
        std::max(1L, static_cast<long>(account.StallTimeout.count() / 1000)));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!account.CaFile.empty()) set(CURLOPT_CAINFO, account.CaFile.c_str());
    if (account.Password.empty()) {
        set(CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    } else {
        // A password never travels in the clear.
        set(CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        set(CURLOPT_USERNAME, account.UserId.c_str());
        set(CURLOPT_PASSWORD, account.Password.c_str());
    }
    set(CURLOPT_DEBUGFUNCTION, &Watch);
    set(CURLOPT_DEBUGDATA, &transfer);
    set(CURLOPT_VERBOSE, 1L);
    if (sending) {
        set(CURLOPT_MAIL_FROM, from.c_str());
        set(CURLOPT_MAIL_RCPT, recipients.get());
        set(CURLOPT_UPLOAD, 1L);
        set(CURLOPT_READFUNCTION, &ReadMessage);
        set(CURLOPT_READDATA, &transfer);
        set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    } else {
        set(CURLOPT_CONNECT_ONLY, 1L);
    }
    if (!ok) {
        outcome.Detail = "the transfer library refused a setting";
        return outcome;
    }

    const CURLcode code = curl_easy_perform(e);
    easy.reset();  // QUIT and close
    if (transfer.Connected) transfer.Tell(SmtpEvent::kDisconnected);

    if (code == CURLE_OK) {
        outcome.Result = sending ? SmtpResult::kSent : SmtpResult::kNoAddress;
        return outcome;
    }
    outcome.Detail = curl_easy_strerror(code);
    if (IsHostProblem(code)) transfer.Tell(SmtpEvent::kInvalidHost);
    outcome.Result =
        transfer.EnvelopeStarted ? SmtpResult::kSendFailed : SmtpResult::kConnectFailed;
    return outcome;
}

}  // namespace kestrel
