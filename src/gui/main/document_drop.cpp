/*
 * Watches the main window's drag and drop events through an event filter installed on it. KindOf
 * decides from the MIME data alone whether a drop is taken, both while dragging and at the drop.
 * An accepted drop is answered at once, and the work is posted to Open with a zero-delay timer.
 * Open sends a list document to the main window, and a CSV or HTML file to the window's
 * ImportCommands child.
 */
#include "gui/main/document_drop.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "gui/app/command_line.h"
#include "gui/import/import_commands.h"
#include "gui/main/main_form.h"

namespace kestrel {

DocumentDrop::DocumentDrop(MainForm& form) : QObject(&form), m_form(form) {
    setObjectName(QStringLiteral("DocumentDrop"));
    form.setAcceptDrops(true);
    form.installEventFilter(this);
}

DocumentDrop::Kind DocumentDrop::KindOf(const QMimeData* data, QString* file) {
    if (!data || !data->hasUrls()) return Kind::kNone;
    const QList<QUrl> urls = data->urls();
    // Only a single local URL is taken; two files, or a link to a remote page, refuse the drop.
    if (urls.size() != 1 || !urls.front().isLocalFile()) return Kind::kNone;
    const QString path = urls.front().toLocalFile();
    const QFileInfo info(path);
    // Directories and paths that do not exist are refused, and file is written only after this
    // check.
    if (!info.isFile()) return Kind::kNone;
    if (file) *file = info.absoluteFilePath();
    // The list extension is tested first; the suffix tests after it ignore case, so "PAGE.HTM"
    // counts as HTML.
    if (HasVazExtension(path)) return Kind::kList;
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("csv")) return Kind::kCsv;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) return Kind::kHtml;
    return Kind::kNone;
}

bool DocumentDrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_form) return false;
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (KindOf(drag->mimeData()) != Kind::kNone) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            // Drag events are consumed whether they are accepted or not, so the window's own drag
            // handlers never see them.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            QString file;
            const Kind kind = KindOf(drop->mimeData(), &file);
            if (kind == Kind::kNone) {
                drop->ignore();
                return true;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // The drop ends first; the questions and windows follow from the
            // event loop, so that the program the file came from is not kept
            // waiting.
            QTimer::singleShot(0, this, [this, kind, file] { Open(kind, file); });
            return true;
        }
        default:
            return false;
    }
}

void DocumentDrop::Open(Kind kind, const QString& file) {
    // Only a direct ImportCommands child of the main window is used; without one, CSV and HTML
    // drops do nothing.
    auto* import = m_form.findChild<ImportCommands*>(QString(), Qt::FindDirectChildrenOnly);
    switch (kind) {
        case Kind::kList:
            m_form.OpenDocumentFromOutside(file);
            break;
        case Kind::kCsv:
            if (import) import->RunCsvImport(file);
            break;
        case Kind::kHtml:
            if (import) import->RunHtmlImport(file);
            break;
        case Kind::kNone:
            break;
    }
}

}  // namespace kestrel
