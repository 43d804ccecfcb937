#pragma once
// The preview file "___linktemp.html" in the program's data folder: written
// with the empty page skeleton when the program starts, rewritten with the
// code for each preview, and deleted when the program ends (when this object
// is destroyed).

#include <QString>

#include <string_view>

namespace kestrel {

class ExportPreviewFile final {
public:
    explicit ExportPreviewFile(const QString& dataDir);
    ~ExportPreviewFile();
    ExportPreviewFile(const ExportPreviewFile&) = delete;
    ExportPreviewFile& operator=(const ExportPreviewFile&) = delete;

    const QString& Path() const { return m_path; }
    // The skeleton alone; false when the file could not be written.
    bool WriteSkeleton();
    // The page for a code text (Shift_JIS); false when it could not be written.
    bool Write(std::string_view code);

private:
    bool WriteBytes(std::string_view bytes);

    QString m_path;
};

}  // namespace kestrel
