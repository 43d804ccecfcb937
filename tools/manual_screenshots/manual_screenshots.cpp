// manual-screenshots OUT_DIR LIST.vaz: opens the list in the real main window,
// opens the windows the manual shows one after another and saves a picture
// of each into OUT_DIR. Runs on an X server (the manual shows real windows).
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>

#include "core/list/grid_rows.h"
#include "core/settings/credential_store.h"
#include "gui/app/app_context.h"
#include "gui/app/session_credential_store.h"
#include "gui/grid/vadodediz_grid_model.h"
#include "gui/main/main_form.h"
#include "gui/util/fonts.h"
#include "gui/util/qt_clipboard.h"
#include "gui/util/qt_prompts.h"
#include "gui/util/qt_shell.h"

namespace {

using namespace kestrel;

// Lets the windows lay out and paint.
void Settle() {
    for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool Save(QWidget* window, const QString& path) {
    Settle();
    const bool saved = window && window->grab().save(path);
    std::fprintf(stderr, "%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
    return saved;
}

// Runs open (which may show a modal window and wait in it), saves the modal
// window it shows and closes it.
bool SaveModal(const std::function<void()>& open, const QString& path) {
    bool saved = false;
    QTimer::singleShot(500, [&saved, path] {
        QWidget* window = QApplication::activeModalWidget();
        saved = Save(window, path);
        if (window) window->close();
    });
    open();
    Settle();
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("Usage: manual-screenshots OUT_DIR LIST.vaz\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString list = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QApplication::setFont(UiFont());

    QtPrompts prompts;
    QtClipboard clipboard;
    QtShell shell;
    MemoryCredentialStore keyring;
    SessionCredentialStore credentials(&keyring);
    QTemporaryDir dataDir;
    AppContext context;
    context.prompts = &prompts;
    context.clipboard = &clipboard;
    context.shell = &shell;
    context.credentials = &credentials;
    context.dataDir = dataDir.path();
    context.programDir = QCoreApplication::applicationDirPath();

    MainForm form(context);
    if (!form.FormCreate()) return 1;
    form.SetArguments({QStringLiteral("-f"), list});
    form.resize(1000, 640);
    form.show();
    Settle();
    // Every record, the first one chosen.
    form.GridModel().Reset([&form] { form.GridRows().DisplayRecords(std::nullopt); });
    GridSelection& selection = form.GridRows().Selection;
    selection.CurrentRow = selection.StartRow = selection.EndRow = selection.AnchorRow = 1;
    Settle();

    bool ok = Save(&form, out.filePath(QStringLiteral("main_form.png")));
    const auto command = [&form](const char* name) {
        return [&form, name] { form.Command(QString::fromLatin1(name))->trigger(); };
    };
    ok &= SaveModal(command("MenuSettingUserSite"), out.filePath(QStringLiteral("user_site.png")));
    ok &= SaveModal(command("MenuSettingOther"), out.filePath(QStringLiteral("other_setting.png")));
    ok &= SaveModal([&form] { form.RecordEditButtonClick(); },
                    out.filePath(QStringLiteral("record_input.png")));
    ok &= SaveModal(command("MenuViewVadodediz"), out.filePath(QStringLiteral("link_condition.png")));
    return ok ? 0 : 1;
}
