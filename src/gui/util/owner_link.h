#pragma once
// A window that holds a web view stands over its owner without being one of
// its child widgets: it has no parent widget, and the window system learns the
// owner through the transient-parent link instead.
//
// Why: a dialog's native window is made anew each time the dialog is shown
// again, and Qt then decides from the dialog's whole widget tree, windows
// below it included, whether the dialog composes through textures. A web view
// in a hidden child window turns the dialog to that path while its backing
// store, made at the first showing, has no texture support; its next flush
// dereferences nothing and the program ends. Kept out of the tree, the web
// view never reaches the owner's decision.

#include <QObject>

class QWidget;

namespace kestrel {

class OwnerLink final : public QObject {
    Q_OBJECT
public:
    // Keeps window linked to owner's native window from now on: whenever
    // window is about to be shown and whenever its native window is made
    // anew (a web view's first page does that). The link is window's child.
    static void Attach(QWidget& window, const QWidget* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OwnerLink(QWidget& window, const QWidget* owner);
    void Link();

    QWidget& m_window;
    const QWidget* m_owner;
};

}  // namespace kestrel
