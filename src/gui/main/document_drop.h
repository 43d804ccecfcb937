#pragma once
// Files dropped on the main window: a list document (".vaz") is opened as the
// open command does (after the unsaved-changes question), a CSV file
// (".csv") opens the CSV import window and a web page (".html", ".htm") the
// HTML import window, with the file chosen. One local file is taken; a drop
// of anything else is refused while it is dragged.

#include <QObject>
#include <QString>

class QMimeData;

namespace kestrel {

class MainForm;

class DocumentDrop final : public QObject {
    Q_OBJECT
public:
    enum class Kind { kNone, kList, kCsv, kHtml };

    // Lets the main window take drops; the main window owns the object.
    explicit DocumentDrop(MainForm& form);

    // What a drop of data would do, and the file it names.
    static Kind KindOf(const QMimeData* data, QString* file = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Open(Kind kind, const QString& file);

    MainForm& m_form;
};

}  // namespace kestrel
