// Reads the input as a basic-settings file: any input ends in a result code
// without reading past its end, what is read keeps the limits of the lists
// and the texts, and it writes and reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/document/basic_settings_file.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrel;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    BasicSettings settings;
    settings.FixedDocuments.push_back({true, "stale", "stale", "stale"});
    const BasicSettingsResult result = DecodeBasicSettings(bytes, settings);
    Check(result == BasicSettingsResult::kOk || result == BasicSettingsResult::kDamaged ||
          result == BasicSettingsResult::kBadSignature ||
          result == BasicSettingsResult::kBadVersion);
    if (result != BasicSettingsResult::kOk && result != BasicSettingsResult::kDamaged) return 0;

    Check(settings.CustomStyles.size() <= BasicSettings::kMaxCustomStyles);
    Check(settings.FixedDocuments.size() <= BasicSettings::kMaxFixedDocuments);
    for (const CustomStyle& style : settings.CustomStyles) {
        Check(style.Name.size() <= kStyleNameMaxBytes);
        Check(style.Header.size() <= kStyleTextMaxBytes);
        Check(style.LinkCode.size() <= kStyleTextMaxBytes);
        Check(style.Footer.size() <= kStyleTextMaxBytes);
    }
    for (const FixedDocument& document : settings.FixedDocuments) {
        Check(document.Title.size() <= kFixedTitleMaxBytes);
        Check(document.Subject.size() <= kFixedSubjectMaxBytes);
        Check(document.Body.size() <= kFixedBodyMaxBytes);
    }

    const std::string again = EncodeBasicSettings(settings);
    BasicSettings reread;
    Check(DecodeBasicSettings(again, reread) == BasicSettingsResult::kOk);
    Check(reread == settings);
    return 0;
}
