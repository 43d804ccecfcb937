/*
 * Adds or refreshes a document's entry in the XBEL recent-files list: the existing list is parsed
 * into a DOM (or a new one made), the bookmark for the file's URL is found or created, the
 * program's metadata under it is found or created and its use count raised, and the whole document
 * is written back through QSaveFile. The helpers create a child only when no matching one exists,
 * so repeated calls update one entry instead of adding duplicates.
 */
#include "gui/app/desktop_recent_files.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace kestrel {
namespace {

// A longer list is not read (and not rewritten).
constexpr qint64 kMaxListBytes = 16 * 1024 * 1024;

const QString kOwner = QStringLiteral("http://freedesktop.org");
const QString kApplicationName = QStringLiteral("Kestrel");

QString TimeText(const QDateTime& when) {
    // Times are stored as UTC ISO text with milliseconds, whatever the time zone of when.
    return when.toUTC().toString(Qt::ISODateWithMs);
}

// Returns the first child named name; with an attribute given, the first whose attribute equals
// value; a null element when none matches.
QDomElement ChildElement(QDomElement parent, const QString& name, const QString& attribute = {},
                         const QString& value = {}) {
    for (QDomElement child = parent.firstChildElement(name); !child.isNull();
         child = child.nextSiblingElement(name)) {
        if (attribute.isEmpty() || child.attribute(attribute) == value) return child;
    }
    return {};
}

QDomElement AddElement(QDomDocument& document, QDomElement parent, const QString& name) {
    QDomElement element = document.createElement(name);
    parent.appendChild(element);
    return element;
}

QDomDocument NewList() {
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(QStringLiteral("xbel"));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    root.setAttribute(QStringLiteral("xmlns:bookmark"),
                      QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks"));
    root.setAttribute(QStringLiteral("xmlns:mime"),
                      QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    document.appendChild(root);
    return document;
}

// The bookmark of url, made when missing.
QDomElement Bookmark(QDomDocument& document, const QString& url, const QString& now) {
    QDomElement root = document.documentElement();
    QDomElement bookmark =
        ChildElement(root, QStringLiteral("bookmark"), QStringLiteral("href"), url);
    // "added" is set only for a new bookmark; "modified" and "visited" are refreshed on every
    // call.
    if (bookmark.isNull()) {
        bookmark = AddElement(document, root, QStringLiteral("bookmark"));
        bookmark.setAttribute(QStringLiteral("href"), url);
        bookmark.setAttribute(QStringLiteral("added"), now);
    }
    bookmark.setAttribute(QStringLiteral("modified"), now);
    bookmark.setAttribute(QStringLiteral("visited"), now);
    return bookmark;
}

void Record(QDomDocument& document, QDomElement bookmark, const QString& now) {
    QDomElement info = ChildElement(bookmark, QStringLiteral("info"));
    if (info.isNull()) info = AddElement(document, bookmark, QStringLiteral("info"));
    QDomElement metadata =
        ChildElement(info, QStringLiteral("metadata"), QStringLiteral("owner"), kOwner);
    if (metadata.isNull()) {
        metadata = AddElement(document, info, QStringLiteral("metadata"));
        metadata.setAttribute(QStringLiteral("owner"), kOwner);
    }
    if (ChildElement(metadata, QStringLiteral("mime:mime-type")).isNull()) {
        AddElement(document, metadata, QStringLiteral("mime:mime-type"))
            .setAttribute(QStringLiteral("type"), ListDocumentMimeType());
    }
    QDomElement applications = ChildElement(metadata, QStringLiteral("bookmark:applications"));
    if (applications.isNull())
        applications = AddElement(document, metadata, QStringLiteral("bookmark:applications"));
    QDomElement application = ChildElement(applications, QStringLiteral("bookmark:application"),
                                           QStringLiteral("name"), kApplicationName);
    if (application.isNull()) {
        application = AddElement(document, applications, QStringLiteral("bookmark:application"));
        application.setAttribute(QStringLiteral("name"), kApplicationName);
        application.setAttribute(QStringLiteral("exec"), QStringLiteral("'kestrel -f %f'"));
    }
    // A missing or non-numeric count reads as 0, so the first use writes 1.
    const int count = application.attribute(QStringLiteral("count")).toInt();
    application.setAttribute(QStringLiteral("count"), QString::number(count + 1));
    application.setAttribute(QStringLiteral("modified"), now);
}

}  // namespace

QString DesktopRecentFilesPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("recently-used.xbel"));
}

bool AddToDesktopRecentFiles(const QString& xbelPath, const QString& file, const QDateTime& when) {
    QDomDocument document;
    const bool exists = QFileInfo::exists(xbelPath);
    if (exists) {
        QFile input(xbelPath);
        // A path that exists but is no regular file, is over the size limit or cannot be opened
        // leaves everything unchanged.
        if (!QFileInfo(xbelPath).isFile() || input.size() > kMaxListBytes ||
            !input.open(QIODevice::ReadOnly))
            return false;
        // Content that is not XML with an xbel root is not overwritten.
        if (!document.setContent(input.readAll()) ||
            document.documentElement().tagName() != QLatin1String("xbel"))
            return false;
    } else {
        document = NewList();
        // Parent folders are created for a list that does not exist yet.
        QDir().mkpath(QFileInfo(xbelPath).absolutePath());
    }
    const QString now = TimeText(when);
    // Entries are matched by this exact href string, so the same file reached through a different
    // absolute path gets its own entry.
    const QString url =
        QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded);
    Record(document, Bookmark(document, url, now), now);

    QSaveFile output(xbelPath);
    // Without the fallback, a list that QSaveFile cannot replace through a temporary file is not
    // written directly either, so it is never left half written.
    output.setDirectWriteFallback(false);
    if (!output.open(QIODevice::WriteOnly)) return false;
    // A new list is the user's alone, as the desktop makes it.
    if (!exists) output.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    output.write(document.toByteArray(2));
    // commit renames the temporary file over the list and returns false on any write or rename
    // failure, after which the old list remains.
    return output.commit();
}

}  // namespace kestrel
