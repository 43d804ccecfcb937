/*
 * Keeps the absolute path of the preview file, named kPreviewFileName, in the given folder; writes
 * the skeleton page or the page for a code to it atomically; and removes the file when destroyed.
 */
#include "gui/export/export_preview_file.h"

#include <QDir>
#include <QFile>

#include "core/export/export_code.h"
#include "core/util/atomic_file.h"

namespace kestrel {

ExportPreviewFile::ExportPreviewFile(const QString& dataDir)
    : m_path(QDir(dataDir).absoluteFilePath(QString::fromLatin1(
          kPreviewFileName.data(), static_cast<qsizetype>(kPreviewFileName.size())))) {}

ExportPreviewFile::~ExportPreviewFile() {
    if (QFile::exists(m_path)) QFile::remove(m_path);
}

bool ExportPreviewFile::WriteSkeleton() {
    return WriteBytes(PreviewSkeletonText());
}

bool ExportPreviewFile::Write(std::string_view code) {
    return WriteBytes(PreviewPageText(code));
}

bool ExportPreviewFile::WriteBytes(std::string_view bytes) {
    return WriteFileAtomically(QFile::encodeName(m_path).toStdString(), bytes).Ok;
}

}  // namespace kestrel
