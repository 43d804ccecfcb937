#pragma once
// The version box: the program's name and version, and the versions of Qt
// and libcurl it runs with.

#include <QDialog>

namespace kestrel {

class AboutBox final : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

    // The text shown (for tests and the clipboard).
    QString VersionText() const;
};

}  // namespace kestrel
