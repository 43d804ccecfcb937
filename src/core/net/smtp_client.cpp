#include "core/net/smtp_client.h"

#include <curl/curl.h>

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "core/net/mail_address.h"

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
    // Something went out that the server has not answered yet.
    bool Unanswered = false;
    std::vector<curl_socket_t> Sockets;  // open now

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

// Ends the wait for a server that left a command or the message unanswered
// until libcurl's reply limit ran out: it will not answer QUIT either, so the
// connection is shut down (libcurl still closes it) and libcurl's wait for
// that reply, as long again, ends at once.
void AbandonConnection(const Transfer& transfer) {
    for (const curl_socket_t socket : transfer.Sockets) ::shutdown(socket, SHUT_RDWR);
}

// libcurl's sockets, opened and closed here so that the transfer knows which
// are open.
curl_socket_t OpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
    const curl_socket_t socket =
        ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (socket != CURL_SOCKET_BAD) static_cast<Transfer*>(user)->Sockets.push_back(socket);
    return socket;
}

int CloseSocket(void* user, curl_socket_t socket) {
    std::erase(static_cast<Transfer*>(user)->Sockets, socket);
    return ::close(socket);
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
    } else if (type == CURLINFO_HEADER_IN) {
        transfer->Unanswered = false;
        if (!transfer->Connected) {
            transfer->Connected = true;
            transfer->Tell(SmtpEvent::kConnected);
        }
    } else if (type == CURLINFO_HEADER_OUT) {
        // libcurl says QUIT after a failure too, and waits for the reply.
        if (StartsWith(data, size, "QUIT") && transfer->Unanswered) AbandonConnection(*transfer);
        transfer->Unanswered = true;
        if (StartsWith(data, size, "MAIL FROM") && !transfer->EnvelopeStarted) {
            transfer->EnvelopeStarted = true;
            transfer->Tell(SmtpEvent::kSending);
        }
    } else if (type == CURLINFO_DATA_OUT) {
        transfer->Unanswered = true;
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

// Whole seconds, at least one: the unit of libcurl's stall and reply limits.
long Seconds(std::chrono::milliseconds limit) {
    return std::max(1L, static_cast<long>((limit.count() + 999) / 1000));
}

// Waits until the connection can be read (or written) or the deadline passes.
bool WaitForSocket(curl_socket_t socket, bool forWriting,
                   std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd pfd{socket, static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
    // Short steps: TLS may hold back a record that is already complete.
    return ::poll(&pfd, 1, static_cast<int>(std::min<long long>(left.count(), 100))) >= 0;
}

// Ends a session that only connected (libcurl leaves such a connection to
// its owner): "QUIT", then the server's reply, both within limit. Whatever
// the server does, the connection is closed afterwards.
void SendQuit(CURL* easy, std::chrono::milliseconds limit) {
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(easy, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK ||
        socket == CURL_SOCKET_BAD) {
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string_view command = "QUIT\r\n";
    while (!command.empty()) {
        std::size_t sent = 0;
        const CURLcode code = curl_easy_send(easy, command.data(), command.size(), &sent);
        if (code == CURLE_AGAIN) {
            if (!WaitForSocket(socket, true, deadline)) return;
            continue;
        }
        if (code != CURLE_OK) return;
        command.remove_prefix(sent);
    }
    // The reply: lines "ddd-text" up to the last one, "ddd text".
    std::string pending;
    for (;;) {
        for (std::size_t end; (end = pending.find("\r\n")) != std::string::npos;) {
            if (end < 4 || pending[3] != '-') return;
            pending.erase(0, end + 2);
        }
        if (pending.size() > 4096) return;
        char buffer[512];
        std::size_t got = 0;
        const CURLcode code = curl_easy_recv(easy, buffer, sizeof buffer, &got);
        if (code == CURLE_AGAIN) {
            if (!WaitForSocket(socket, false, deadline)) return;
            continue;
        }
        if (code != CURLE_OK || got == 0) return;  // closed by the server
        pending.append(buffer, got);
    }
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
    SmtpOutcome outcome;
    // Callers check the addresses before they build the message; this is the
    // last guard before an address goes into a command line.
    for (const std::string_view address : {envelopeFrom, recipient}) {
        if (const MailAddressFault fault = CheckMailAddress(address);
            fault != MailAddressFault::kNone) {
            outcome.Result = SmtpResult::kSendFailed;
            outcome.Detail = "a mail address " + std::string(MailAddressFaultText(fault));
            return outcome;
        }
    }
    InitCurlOnce();
    Transfer transfer;  // outlives the handle, whose cleanup closes the socket
    transfer.Message = message;
    transfer.Events = &events;
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) {
        outcome.Detail = "the transfer library could not start";
        return outcome;
    }
    CURL* e = easy.get();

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
    // Every wait for the server ends within the stall limit: each reply
    // (the greeting, EHLO, MAIL FROM, RCPT TO, DATA, the final dot, QUIT)
    // and the upload of the message.
    set(CURLOPT_SERVER_RESPONSE_TIMEOUT, Seconds(account.StallTimeout));
    set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(CURLOPT_LOW_SPEED_TIME, Seconds(account.StallTimeout));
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
    set(CURLOPT_OPENSOCKETFUNCTION, &OpenSocket);
    set(CURLOPT_OPENSOCKETDATA, &transfer);
    set(CURLOPT_CLOSESOCKETFUNCTION, &CloseSocket);
    set(CURLOPT_CLOSESOCKETDATA, &transfer);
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
    // A session that only connected is ended here; a sending one by libcurl
    // (when the handle is cleaned up: see AbandonConnection).
    if (!sending && code == CURLE_OK) SendQuit(e, account.StallTimeout);
    if (code != CURLE_OK && transfer.Unanswered) AbandonConnection(transfer);
    easy.reset();  // QUIT (after sending) and close
    if (transfer.Connected) transfer.Tell(SmtpEvent::kDisconnected);

    if (code == CURLE_OK) {
        outcome.Result = sending ? SmtpResult::kSent : SmtpResult::kNoAddress;
        return outcome;
    }
    outcome.Detail = code == CURLE_OPERATION_TIMEDOUT ? "the server did not answer in time"
                                                      : curl_easy_strerror(code);
    if (IsHostProblem(code)) transfer.Tell(SmtpEvent::kInvalidHost);
    outcome.Result =
        transfer.EnvelopeStarted ? SmtpResult::kSendFailed : SmtpResult::kConnectFailed;
    return outcome;
}

}  // namespace kestrel
