// Qt's own words that the start-up guard reads (qt_messages.h), as the Qt
// this is built with says them: each case starts the toolkit in a process of
// its own, the way the program does, where it fails that way.
#include "stand_in_compositor.h"
#include "start/qt_messages.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <thread>

using namespace swatchling;
using namespace swatchling::testing;

namespace {

constexpr char kChild[] = "--start-the-toolkit";

// The child: each message on its own line, "category<TAB>text", as the
// guard's handler sees them, flushed at once (Qt may end the process right
// after one).
void PrintMessage(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    const QByteArray line = QByteArray(context.category ? context.category : "") + '\t' +
                            text.toUtf8().replace('\n', ' ') + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fflush(stdout);
}

// Qt's Wayland platform may notice the lost connection on its own thread
// once the application object exists: the event loop runs until it ends the
// process, within a bound.
int StartTheToolkit(int argc, char *argv[])
{
    qInstallMessageHandler(PrintMessage);
    QGuiApplication application(argc, argv);
    QTimer::singleShot(10000, &application, &QCoreApplication::quit);
    application.exec();
    std::puts("ran to the end");
    return 0;
}

} // namespace

Q_DECLARE_METATYPE(QtSays)

class QtMessagesTest : public QObject {
    Q_OBJECT

private slots:
    void qtSaysIt_data();
    void qtSaysIt();
};

void QtMessagesTest::qtSaysIt_data()
{
    QTest::addColumn<QByteArray>("platform"); // -platform
    QTest::addColumn<bool>("compositor");     // a broken one at WAYLAND_DISPLAY
    QTest::addColumn<QtSays>("what");
    // What Qt says instead where it fails a step later (a later Qt), if any.
    QTest::addColumn<QtSays>("orElse");

    QTest::newRow("a platform that is not there")
        << QByteArray("nonesuch") << false << QtSays::PluginMissing << QtSays::PluginMissing;
    QTest::newRow("the platforms there are")
        << QByteArray("nonesuch") << false << QtSays::AvailablePlatforms
        << QtSays::AvailablePlatforms;
    QTest::newRow("a platform that cannot start: X11 without a display")
        << QByteArray("xcb") << false << QtSays::PluginFailed << QtSays::PluginFailed;
    QTest::newRow("the Wayland connection lost while Qt starts")
        << QByteArray("wayland") << true << QtSays::WaylandConnectionLost
        << QtSays::WaylandStartFailed;
}

void QtMessagesTest::qtSaysIt()
{
    QFETCH(QByteArray, platform);
    QFETCH(bool, compositor);
    QFETCH(QtSays, what);
    QFETCH(QtSays, orElse);

    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("wayland-broken"));
    // A compositor that hangs up as soon as it has accepted: Qt's Wayland
    // platform loses the connection as it starts.
    StandInCompositor standIn(socket.toStdString(), Behaviour::CloseAtOnce, {"wl_compositor"});
    const std::jthread server([&standIn] { standIn.Serve(); });
    const auto stop = qScopeGuard([&standIn] { standIn.Stop(); });

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    if (compositor)
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.qpa.*=true"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QString::fromLatin1(kChild), QStringLiteral("-platform"), QString::fromLatin1(platform)});
    QVERIFY(child.waitForFinished(30000));

    const QString said = QString::fromUtf8(child.readAllStandardOutput());
    QVERIFY2(!said.contains(QLatin1String("ran to the end")), qPrintable(said));
    // Qt's Wayland platform's own messages count in its category only.
    const auto says = [&](const QString &line, QtSays text) {
        return (text != QtSays::WaylandStartFailed ||
                line.section(QLatin1Char('\t'), 0, 0) == QLatin1String(kWaylandCategory)) &&
               QtSaid(line.section(QLatin1Char('\t'), 1), text, platform);
    };
    bool found = false;
    for (const QString &line : said.split(QLatin1Char('\n')))
        found = found || says(line, what) || says(line, orElse);
    QVERIFY2(
        found,
        qPrintable(
            QStringLiteral("'%1' not in what Qt said:\n%2").arg(QtTextOf(what, platform), said)));
}

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], kChild) == 0) {
        argv[1] = argv[0];
        return StartTheToolkit(argc - 1, argv + 1);
    }
    QCoreApplication application(argc, argv);
    QtMessagesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_messages_test.moc"
