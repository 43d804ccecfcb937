#pragma once
// An application context for window tests: recording fakes, a temporary
// data folder and a fixed work area.

#include <QRect>
#include <QTemporaryDir>

#include "fakes/fake_clipboard.h"
#include "fakes/fake_prompts.h"
#include "fakes/fake_shell.h"
#include "gui/app/app_context.h"

namespace kestrel::test {

struct TestContext {
    FakePrompts prompts;
    FakeClipboard clipboard;
    FakeShell shell;
    QTemporaryDir dataDir;
    QTemporaryDir programDir;
    QRect workArea{0, 0, 1280, 1024};
    AppContext context;

    TestContext() {
        context.prompts = &prompts;
        context.clipboard = &clipboard;
        context.shell = &shell;
        context.dataDir = dataDir.path();
        context.programDir = programDir.path();
        context.iniFileName = QStringLiteral("kestrel.ini");
        context.workArea = [this] { return workArea; };
    }
};

}  // namespace kestrel::test
