/*
 * Connects a document's settings, the user site and a partner to the mail code. HasMailSettings
 * checks the minimum fields, and MailAccountOf copies the server fields into an SmtpAccount.
 * PartnerMailMessage fills a MailMessage, and FillForPartner runs FillFixedDocument with the
 * partner's tag conversion.
 */
#include "core/contact/partner_mail.h"

namespace kestrel {

bool HasMailSettings(const DocumentSettings& settings) {
    // User id and password are not checked here; an account without them still counts as set.
    return !settings.SmtpHost.empty() && !settings.SmtpPort.empty() &&
           !settings.SmtpMailAddress.empty();
}

SmtpAccount MailAccountOf(const DocumentSettings& settings) {
    SmtpAccount account;
    account.Host = settings.SmtpHost;
    account.Port = settings.SmtpPort;
    account.UserId = settings.SmtpUserId;
    account.Password = settings.SmtpPassword;
    return account;
}

MailMessage PartnerMailMessage(const DocumentSettings& settings, const UserSite& site,
                               const Partner& partner, std::string_view subject,
                               std::string_view body) {
    MailMessage message;
    // The sender address comes from the settings, not from the SmtpAccount, which carries none.
    message.SenderAddress = settings.SmtpMailAddress;
    message.SenderName = site.UserName;
    message.Recipient = partner.MailAddress;
    message.Subject = subject;
    message.Body = body;
    return message;
}

FilledMessage FillForPartner(const std::vector<FixedDocument>& documents, int choice,
                             const DocumentSettings& settings, const TagConverter& converter,
                             const Partner& partner) {
    // converter and partner are captured by reference; the lambda is used only during this call.
    return FillFixedDocument(
        documents, choice, settings.SignatureLines,
        [&](std::string_view body) { return converter.Convert(body, partner); });
}

}  // namespace kestrel
