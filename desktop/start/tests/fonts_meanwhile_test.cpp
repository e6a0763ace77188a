// The fonts loaded on a thread of their own while the window is made must
// leave it drawn exactly as when they load on first use. Each drawing needs
// a fresh process, since the list of fonts is loaded once per process: this
// program runs itself to draw, and compares what the two ways drew.
#include "main_window.h"
#include "start/fonts_meanwhile.h"
#include "ws/toolkit/toolkit_window_system.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <thread>

using namespace swatchling;

namespace {

constexpr const char *kDrawArgument = "--draw";
// Whichever of the two threads reaches the list of fonts first loads it, so
// each way is drawn more than once.
constexpr int kDrawingsEach = 3;

// Draws the window to a file, loading the fonts meanwhile or not.
int Draw(char *program, const char *file, bool meanwhile)
{
    int argc = 1;
    char *argv[] = {program, nullptr};
    QApplication application(argc, argv);
    std::jthread fonts = meanwhile ? LoadFontsMeanwhile() : std::jthread();
    ToolkitWindowSystem windowSystem;
    frmMain window(windowSystem);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;
    return window.grab().toImage().save(QString::fromLocal8Bit(file)) ? 0 : 3;
}

} // namespace

class FontsMeanwhileTest : public QObject {
    Q_OBJECT

private slots:
    void windowLooksTheSameWhetherFontsLoadMeanwhileOrOnFirstUse();
};

void FontsMeanwhileTest::windowLooksTheSameWhetherFontsLoadMeanwhileOrOnFirstUse()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto draw = [&](const QString &way, int n) {
        const QString file = dir.filePath(QStringLiteral("%1-%2.png").arg(way).arg(n));
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QCoreApplication::applicationFilePath(),
                      {QString::fromLatin1(kDrawArgument), way, file});
        const bool ended = process.waitForFinished(30'000);
        if (!ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return QImage();
        return QImage(file);
    };

    const QImage reference = draw(QStringLiteral("first-use"), 0);
    QVERIFY(!reference.isNull());
    for (int n = 0; n < kDrawingsEach; ++n) {
        const QImage meanwhile = draw(QStringLiteral("meanwhile"), n);
        QVERIFY2(!meanwhile.isNull(), "the drawing process failed");
        QCOMPARE(meanwhile, reference);
        if (n > 0)
            QCOMPARE(draw(QStringLiteral("first-use"), n), reference);
    }
}

int main(int argc, char *argv[])
{
    if (argc == 4 && std::strcmp(argv[1], kDrawArgument) == 0)
        return Draw(argv[0], argv[3], std::strcmp(argv[2], "meanwhile") == 0);
    QCoreApplication application(argc, argv);
    FontsMeanwhileTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "fonts_meanwhile_test.moc"
