#pragma once
// The system clipboard through QClipboard.

#include "gui/util/clipboard.h"

namespace kestrel {

class QtClipboard final : public Clipboard {
public:
    QString Text() const override;
    void SetText(const QString& text) override;
};

}  // namespace kestrel
