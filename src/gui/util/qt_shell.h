#pragma once
// The desktop's handlers through QDesktopServices.

#include "gui/util/shell.h"

namespace kestrel {

class QtShell final : public Shell {
public:
    bool OpenUrl(const QString& url) override;
    bool OpenMail(const QString& mailtoUrl) override;
    bool OpenFile(const QString& path) override;
};

}  // namespace kestrel
