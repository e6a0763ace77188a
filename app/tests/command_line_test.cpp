#include "command_line.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <optional>
#include <vector>

using namespace swatchling;

namespace {

CommandLine Read(const QStringList &arguments)
{
    std::vector<QByteArray> bytes = {QByteArrayLiteral("swatchling")};
    for (const QString &argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    std::vector<const char *> argv;
    for (const QByteArray &argument : bytes)
        argv.push_back(argument.constData());
    argv.push_back(nullptr);
    return ReadCommandLine(static_cast<int>(bytes.size()), argv.data());
}

std::optional<CommandLineReply> Reply(const QStringList &arguments)
{
    return Read(arguments).reply;
}

// The lines of a text, each ended by a new line; a last line without one
// comes out with "(no new line)" after it.
QStringList Lines(const std::string &text)
{
    QStringList lines = QString::fromStdString(text).split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    else
        lines.last() += QLatin1String("(no new line)");
    return lines;
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void opensTheWindow_data();
    void opensTheWindow();
    void help_data();
    void help();
    void version_data();
    void version();
    void usageErrors_data();
    void usageErrors();
};

// Qt's own options are left for the toolkit, in every form it reads them;
// the platform and the display they name are passed on to the start.
void CommandLineTest::opensTheWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("display");
    const QByteArray none;
    QTest::newRow("nothing") << QStringList{} << none << none;
    QTest::newRow("-platform") << QStringList{"-platform", "offscreen"} << QByteArray("offscreen")
                               << none;
    QTest::newRow("--platform") << QStringList{"--platform", "xcb"} << QByteArray("xcb") << none;
    QTest::newRow("several") << QStringList{"-style", "fusion", "-reverse", "-display", ":5"}
                             << none << QByteArray(":5");
    QTest::newRow("the last of each") << QStringList{"-display",  ":5", "-platform", "xcb",
                                                     "--display", ":6", "-platform", "wayland"}
                                      << QByteArray("wayland") << QByteArray(":6");
    QTest::newRow("-style=") << QStringList{"-style=fusion"} << none << none;
    QTest::newRow("not in the help")
        << QStringList{"-qwindowtitle",        "x", "-geometry", "+1+1", "-widgetcount",
                       "-qmljsdebugger=port:1"}
        << none << none;
    QTest::newRow("a value like an option")
        << QStringList{"-qwindowtitle", "--help"} << none << none;
    QTest::newRow("a value like a joined option")
        << QStringList{"-qwindowtitle", "--display=:1"} << none << none;
    QTest::newRow("a value like -platform")
        << QStringList{"-qwindowtitle", "-platform", "-display", ":5"} << none << QByteArray(":5");
    QTest::newRow("-stylesheet=") << QStringList{"--stylesheet=a.qss"} << none << none;
    QTest::newRow("end of options")
        << QStringList{"-platform", "offscreen", "--"} << QByteArray("offscreen") << none;
}

void CommandLineTest::opensTheWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, display);
    const CommandLine read = Read(arguments);
    QVERIFY2(!read.reply, read.reply ? read.reply->text.c_str() : "");
    QCOMPARE(read.toolkit.platform, platform);
    QCOMPARE(read.toolkit.display, display);
}

void CommandLineTest::help_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("--help") << QStringList{"--help"};
    QTest::newRow("-h") << QStringList{"-h"};
    QTest::newRow("-help") << QStringList{"-help"};
    QTest::newRow("after a Qt option") << QStringList{"-platform", "offscreen", "--help"};
    QTest::newRow("before --version") << QStringList{"--help", "--version"};
}

void CommandLineTest::help()
{
    QFETCH(QStringList, arguments);
    const auto reply = Reply(arguments);
    QVERIFY(reply);
    QCOMPARE(reply->stream, CommandLineReply::Stream::Output);
    QCOMPARE(reply->exitStatus, 0);
    const QStringList lines = Lines(reply->text);
    QCOMPARE(lines.value(0), QStringLiteral("Usage: swatchling [options]"));
    QVERIFY(lines.join(QLatin1Char(' ')).contains(QLatin1String("POV-Ray colour literal")));
    // Each option on a line of its own, its value named, the descriptions in
    // one column.
    const QStringList options = {"-h, --help",         "-v, --version",  "-platform <name>",
                                 "-display <display>", "-style <style>", "-reverse"};
    qsizetype column = -1;
    for (const QString &option : options) {
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString &text) {
            return text.startsWith(QLatin1String("  ") + option + QLatin1Char(' '));
        });
        QVERIFY2(line != lines.end(), qPrintable(option));
        const qsizetype start =
            line->indexOf(QRegularExpression(QStringLiteral("[a-z]")), 2 + option.size());
        QVERIFY2(start > 0, qPrintable(*line));
        if (column < 0)
            column = start;
        QCOMPARE(start, column);
    }
    for (const QString &line : lines)
        QVERIFY2(line.size() <= 79 && !line.endsWith(QLatin1String("(no new line)")),
                 qPrintable(line));
}

void CommandLineTest::version_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("--version") << QStringList{"--version"};
    QTest::newRow("-v") << QStringList{"-v"};
    QTest::newRow("-version") << QStringList{"-version"};
    QTest::newRow("after a Qt option") << QStringList{"-style", "fusion", "--version"};
}

void CommandLineTest::version()
{
    QFETCH(QStringList, arguments);
    const auto reply = Reply(arguments);
    QVERIFY(reply);
    QCOMPARE(reply->stream, CommandLineReply::Stream::Output);
    QCOMPARE(reply->exitStatus, 0);
    QCOMPARE(QString::fromStdString(reply->text),
             QStringLiteral("swatchling " SWATCHLING_VERSION "\n"));
}

// One line that names the problem as it was typed, then the hint.
void CommandLineTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("problem");
    QTest::newRow("long") << QStringList{"--frobnicate"}
                          << "swatchling: unknown option '--frobnicate'";
    QTest::newRow("short") << QStringList{"-x"} << "swatchling: unknown option '-x'";
    QTest::newRow("with a value") << QStringList{"--colour=red"}
                                  << "swatchling: unknown option '--colour'";
    QTest::newRow("among Qt's") << QStringList{"-platform", "offscreen", "--nope", "-reverse"}
                                << "swatchling: unknown option '--nope'";
    QTest::newRow("the first of two")
        << QStringList{"-a", "-b"} << "swatchling: unknown option '-a'";
    QTest::newRow("with --help") << QStringList{"--help", "--frobnicate"}
                                 << "swatchling: unknown option '--frobnicate'";
    QTest::newRow("after the end of options")
        << QStringList{"--", "--help"} << "swatchling: unexpected argument '--help'";
    QTest::newRow("a file") << QStringList{"scene.pov"}
                            << "swatchling: unexpected argument 'scene.pov'";
    QTest::newRow("no value") << QStringList{"-platform"}
                              << "swatchling: missing value after '-platform'";
    QTest::newRow("a value for a switch")
        << QStringList{"--version=2"} << "swatchling: unexpected value after '--version'";
    // Qt reads these values only as the next argument, and would ignore them.
    QTest::newRow("--display=") << QStringList{"--display=:5"}
                                << "swatchling: option '--display=:5': Qt takes the value as the "
                                   "next argument, as in '--display :5'";
    QTest::newRow("-platform= after --help")
        << QStringList{"--help", "-platform=xcb"}
        << "swatchling: option '-platform=xcb': Qt takes the value as the next argument, as in "
           "'-platform xcb'";
    QTest::newRow("-qwindowtitle=") << QStringList{"-qwindowtitle=Palette"}
                                    << "swatchling: option '-qwindowtitle=Palette': Qt takes the "
                                       "value as the next argument, as in '-qwindowtitle Palette'";
}

void CommandLineTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, problem);
    const auto reply = Reply(arguments);
    QVERIFY(reply);
    QCOMPARE(reply->stream, CommandLineReply::Stream::Error);
    QCOMPARE(reply->exitStatus, kUsageErrorStatus);
    QCOMPARE(Lines(reply->text),
             (QStringList{problem, "Try 'swatchling --help' for more information."}));
}

QTEST_APPLESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
