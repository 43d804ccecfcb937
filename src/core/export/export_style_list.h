#pragma once
// The export styles: the four fixed styles, always first and never changed,
// followed by the user's custom styles, which live in the installation's
// basic settings (BasicSettings::CustomStyles). A style is a name and the
// three texts of a link page: header, link code (the template of one row)
// and footer. Register and delete follow the style window's rules and say
// what they did as a result code.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/basic_settings.h"

namespace kestrel {

// The style of index i: a fixed style or a custom one (same fields).
using ExportStyle = CustomStyle;

// The four fixed styles, in list order (Shift_JIS).
const std::array<ExportStyle, 4>& FixedExportStyles();

enum class StyleRegisterResult {
    kCreated = 0,      // "新しいスタイルを作成しました。"
    kOverwritten = 1,  // "上書き設定しました。"
    kFixedStyle = 2,   // "固定スタイルは設定できません！"
    kListFull = 3,     // "これ以上登録できません！"
    kNoStyle = 4,      // "スタイルを選択して下さい！"
};

enum class StyleDeleteResult {
    kDeleted = 0,
    kNoSelection = 1,  // "選択して下さい！"
    kFixedStyle = 2,   // "固定スタイルは削除できません！"
};

class ExportStyleList final {
public:
    static constexpr int kFixedCount = 4;
    static constexpr int kMaxCount = kFixedCount + BasicSettings::kMaxCustomStyles;  // 99
    static constexpr int kNameBytes = 32;
    static constexpr int kTextBytes = 4096;

    // custom: the installation's custom styles; the list edits them in place.
    explicit ExportStyleList(std::vector<CustomStyle>& custom) : m_custom(custom) {}

    int Count() const { return kFixedCount + static_cast<int>(m_custom.size()); }
    // The style at index (0..Count()-1); throws std::out_of_range outside.
    const ExportStyle& At(int index) const;
    bool IsFixed(int index) const { return index >= 0 && index < kFixedCount; }
    // The names in list order.
    std::vector<std::string> Names() const;
    // The first style called name (byte for byte), or -1.
    int Find(std::string_view name) const;

    // Register ("登録"): name is the name field's text, selected the index of
    // the selected item (-1: none), style.Name is ignored.
    StyleRegisterResult Register(std::string_view name, int selected, const ExportStyle& texts);
    // What Delete(selected) would answer, without changing anything (the
    // window asks its question only for kDeleted).
    StyleDeleteResult CheckDelete(int selected) const;
    // Delete ("削除"): removes the custom style at selected; later ones move up.
    StyleDeleteResult Delete(int selected);

private:
    std::vector<CustomStyle>& m_custom;
};

}  // namespace kestrel
