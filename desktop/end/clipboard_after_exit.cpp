// The copied text handed on at the end, to a helper the window system names:
// each reads the text on its standard input, takes the clipboard and serves
// it until another client takes it or the display goes away, then ends; a
// second Swatchling's helper takes the clipboard from the first, which ends.
#include "end/clipboard_after_exit.h"

#include "os/helper_process.h"
#include "ws/window_system.h"

#include <QByteArray>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <optional>

namespace swatchling {

namespace {

// How long the end waits for the helper to take the clipboard, so that the
// text is on offer without a gap, and how often it looks whether the helper
// gave up meanwhile. After a close the window is gone by then.
constexpr int kTakeOverWaitMs = 500;
constexpr int kHelperLookMs = 2;

// Waits, a moment at most, until the helper holds the clipboard; says so on
// standard error when it ended instead.
void AwaitTakeOver(const HelperProgram &helper, StartedHelper &started, QClipboard &clipboard)
{
    QEventLoop loop;
    QObject::connect(&clipboard, &QClipboard::changed, &loop, [&](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard.ownsClipboard())
            loop.quit();
    });
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        const std::optional<int> status = started.EndedStatus();
        if (!status)
            return;
        std::fprintf(stderr, "swatchling: %s ended (status %d); the copied text is gone\n",
                     helper.name.constData(), *status);
        loop.quit();
    });
    look.start(kHelperLookMs);
    QTimer::singleShot(kTakeOverWaitMs, &loop, &QEventLoop::quit);
    if (clipboard.ownsClipboard())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void HandOn(WindowSystem &windowSystem)
{
    QClipboard *const clipboard = QGuiApplication::clipboard();
    if (!clipboard->ownsClipboard())
        return;
    const QByteArray text = clipboard->text(QClipboard::Clipboard).toUtf8();
    if (text.isEmpty())
        return;
    const std::optional<HelperProgram> helper = windowSystem.ClipboardKeeper();
    if (!helper)
        return;
    StartedHelper started = StartedHelper::Start(*helper, text);
    if (started.Error() != 0) {
        std::fprintf(stderr, "swatchling: cannot start %s (%s); the copied text is gone\n",
                     helper->name.constData(), std::strerror(started.Error()));
        return;
    }
    AwaitTakeOver(*helper, started, *clipboard);
}

} // namespace

void KeepClipboardAfterExit(WindowSystem &windowSystem)
{
    QObject::connect(qGuiApp, &QCoreApplication::aboutToQuit, qGuiApp,
                     [&windowSystem] { HandOn(windowSystem); });
}

} // namespace swatchling
