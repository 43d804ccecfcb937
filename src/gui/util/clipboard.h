#pragma once
// The system clipboard, as text.

#include <QString>

namespace kestrel {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
};

}  // namespace kestrel
