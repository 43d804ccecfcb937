#pragma once
// The fixed-document choice a window remembers from one showing to the next:
// the index and title chosen when it was last closed. The choice list is
// refilled at every showing ("なし" and the titles); the remembered item is
// chosen again when that index still holds the same title, else "なし".

#include <string>
#include <vector>

#include "core/settings/basic_settings.h"

class QComboBox;

namespace kestrel {

class RememberedChoice final {
public:
    // Refills box and selects the remembered item (signals blocked); returns
    // the index selected.
    int Fill(QComboBox& box, const std::vector<FixedDocument>& documents) const;
    // Remembers box's chosen item.
    void Remember(const QComboBox& box);

private:
    int m_index = 0;
    std::string m_title;
};

}  // namespace kestrel
