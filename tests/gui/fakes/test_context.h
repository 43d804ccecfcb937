#pragma once
// An application context for window tests: recording fakes, an in-memory
// credential store, a temporary data folder, a fixed work area and a fixed
// date (2008/04/01).

#include <QDate>
#include <QRect>
#include <QTemporaryDir>

#include "core/settings/credential_store.h"
#include "fakes/fake_clipboard.h"
#include "fakes/fake_prompts.h"
#include "fakes/fake_shell.h"
#include "gui/app/app_context.h"
#include "gui/app/session_credential_store.h"

namespace kestrel::test {

struct TestContext {
    FakePrompts prompts;
    FakeClipboard clipboard;
    FakeShell shell;
    MemoryCredentialStore keyring;
    SessionCredentialStore credentials{&keyring};
    QDate today{2008, 4, 1};
    QTemporaryDir dataDir;
    QTemporaryDir programDir;
    QRect workArea{0, 0, 1280, 1024};
    AppContext context;

    TestContext() {
        context.prompts = &prompts;
        context.clipboard = &clipboard;
        context.shell = &shell;
        context.credentials = &credentials;
        context.today = [this] { return today; };
        context.dataDir = dataDir.path();
        context.programDir = programDir.path();
        context.iniFileName = QStringLiteral("kestrel.ini");
        context.workArea = [this] { return workArea; };
    }
};

}  // namespace kestrel::test
