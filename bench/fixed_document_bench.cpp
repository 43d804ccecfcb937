// Filling a fixed document for one partner: a 32000-byte body (the limit of
// the body field) of Japanese text with a tag every line, converted for one
// partner row and followed by the signature, as the send-mail window does
// when a document is chosen; and the same body built into the message that
// goes on the wire.
#include <benchmark/benchmark.h>

#include "core/contact/partner_mail.h"
#include "core/text/codec.h"

namespace {

using namespace kestrel;

struct PartnerMail {
    UserSite site;
    InsertBoxList boxes;
    DocumentSettings settings;
    Partner partner;
    std::vector<FixedDocument> documents;

    PartnerMail() {
        site.SiteName = Utf8ToSjis("猫の森");
        site.UserName = Utf8ToSjis("猫田");
        site.SiteUrl = "http://neko.example.jp/";
        boxes.AppendRow({Utf8ToSjis("リンク集"), "http://neko.example.jp/links/"});
        boxes.SetIdEntry(1, 1);
        settings.SmtpMailAddress = "neko@example.jp";
        settings.SignatureLines = {"--", Utf8ToSjis("猫の森 猫田"), "http://neko.example.jp/"};
        partner.SiteName = Utf8ToSjis("犬の丘");
        partner.MasterName = Utf8ToSjis("犬山(いぬやま)");
        partner.MailAddress = "inu@example.jp";
        partner.InsertBox[0] = 1;
        const std::string tags[] = {"#party_name#", "#user_sitename#", "#party_insertname1#",
                                    "#user_url#",   "#unknown#",       "#party_inserturl1#"};
        std::string body;
        for (int i = 0; body.size() < 32000; ++i) {
            body += Utf8ToSjis("いつもお世話になっております。相互リンクの件で") + tags[i % 6] +
                    " #10 " + "\r\n";
        }
        body.resize(32000);
        documents.push_back({true, "bench", Utf8ToSjis("相互リンクのお願い"), body});
    }
};

void BM_FillFixedDocument(benchmark::State& state) {
    const PartnerMail p;
    const TagConverter converter(p.site, p.boxes);
    for (auto _ : state) {
        FilledMessage filled = FillForPartner(p.documents, 1, p.settings, converter, p.partner);
        benchmark::DoNotOptimize(filled.Body.data());
    }
    state.SetBytesProcessed(state.iterations() * 32000);
}
BENCHMARK(BM_FillFixedDocument)->Unit(benchmark::kMicrosecond);

void BM_FillAndBuildMessage(benchmark::State& state) {
    const PartnerMail p;
    const TagConverter converter(p.site, p.boxes);
    for (auto _ : state) {
        const FilledMessage filled =
            FillForPartner(p.documents, 1, p.settings, converter, p.partner);
        const MailMessage message =
            PartnerMailMessage(p.settings, p.site, p.partner, filled.Subject, filled.Body);
        std::string wire = BuildMailMessage(message, 1204693402);
        benchmark::DoNotOptimize(wire.data());
    }
}
BENCHMARK(BM_FillAndBuildMessage)->Unit(benchmark::kMicrosecond);

}  // namespace
