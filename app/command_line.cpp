#include "command_line.h"

#include "command_line_answer.h"
#include "qt_text.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace swatchling {

namespace {

constexpr std::string_view kProgram = "swatchling";

constexpr std::string_view kWhatItDoes =
    "Shows a palette of 72 colour swatches above a Copy button. The swatch under\n"
    "the pointer is selected, and a click on the palette holds it; releasing\n"
    "Copy puts its colour on the clipboard as a POV-Ray colour literal, such as\n"
    "rgb<0.875,0.4375,0> or rgb 0.5.\n";

enum class Shown : std::uint8_t { InHelp, Quietly };
// Whether the toolkit also reads "-name=value", or only the value as the
// next argument; the parser here would take both.
enum class Joined : std::uint8_t { Read, Ignored };

struct Option {
    std::string_view name;
    std::string_view valueName; // empty for an option that takes no value
    std::string_view description;
    Shown shown = Shown::InHelp;
    Joined joined = Joined::Ignored;
};

constexpr std::string_view kJoinedValues =
    "\nQt's options take one dash or two, and their value as the next argument:\n"
    "-display=:1 and --platform=xcb are refused (exit status 2), since Qt would\n"
    "ignore them; only -style and -stylesheet also take -style=fusion.\n";

constexpr Option kHelp{"help", "", "print this help and exit"};
constexpr Option kVersion{"version", "", "print the version and exit"};

// The options Qt reads from the command line itself (the toolkit, its
// widgets and its X11 platform), with the values they take. They are
// accepted here so that the toolkit still gets them; the ones a user of this
// window has a use for are listed in the help.
constexpr std::array kQtOptions = {
    Option{"platform", "name", "the display platform: xcb (X11) or wayland"},
    Option{"display", "display", "the X11 display to open the window on"},
    Option{"style", "style", "the widget style, such as Fusion", Shown::InHelp, Joined::Read},
    Option{"stylesheet", "file", "a Qt style sheet for the window", Shown::InHelp, Joined::Read},
    Option{"reverse", "", "lay the window out from right to left"},
    Option{"platformtheme", "name", "the platform theme, such as gtk3"},
    Option{"platformpluginpath", "path", "where to look for display platform plugins"},
    Option{"plugin", "name", "an input device plugin to load"},
    Option{"qwindowgeometry", "geometry", "", Shown::Quietly},
    Option{"geometry", "geometry", "", Shown::Quietly},
    Option{"qwindowtitle", "title", "", Shown::Quietly},
    Option{"title", "title", "", Shown::Quietly},
    Option{"qwindowicon", "icon", "", Shown::Quietly},
    Option{"icon", "icon", "", Shown::Quietly},
    Option{"session", "id", "", Shown::Quietly},
    Option{"name", "name", "", Shown::Quietly},
    Option{"visual", "id", "", Shown::Quietly},
    Option{"qmljsdebugger", "settings", "", Shown::Quietly, Joined::Read},
    Option{"widgetcount", "", "", Shown::Quietly},
    Option{"testability", "", "", Shown::Quietly},
    Option{"nograb", "", "", Shown::Quietly},
    Option{"dograb", "", "", Shown::Quietly},
    Option{"sync", "", "", Shown::Quietly},
};

QCommandLineOption ToParserOption(const Option &option, QStringList names)
{
    return QCommandLineOption(names, ToQString(option.description), ToQString(option.valueName));
}

// "-platform <name>": how the help shows an option, with the dashes it is
// usually written with.
std::string Synopsis(std::string_view names, std::string_view valueName)
{
    std::string synopsis(names);
    if (!valueName.empty())
        synopsis.append(" <").append(valueName).append(">");
    return synopsis;
}

std::string HelpText()
{
    struct Line {
        std::string synopsis;
        std::string_view description;
    };
    std::vector<Line> own = {{"-h, --help", kHelp.description},
                             {"-v, --version", kVersion.description}};
    std::vector<Line> qt;
    for (const Option &option : kQtOptions)
        if (option.shown == Shown::InHelp)
            qt.push_back(
                {Synopsis("-" + std::string(option.name), option.valueName), option.description});
    std::size_t width = 0;
    for (const auto *lines : {&own, &qt})
        for (const Line &line : *lines)
            width = std::max(width, line.synopsis.size());

    std::string text = "Usage: " + std::string(kProgram) + " [options]\n";
    text.append(kWhatItDoes);
    const auto append = [&](std::string_view heading, const std::vector<Line> &lines) {
        text.append("\n").append(heading).append("\n");
        for (const Line &line : lines) {
            text.append("  ").append(line.synopsis);
            text.append(width + 2 - line.synopsis.size(), ' ');
            text.append(line.description).append("\n");
        }
    };
    append("Options:", own);
    append("Qt's standard options, among them:", qt);
    text.append(kJoinedValues);
    return text;
}

CommandLineReply UsageError(const QString &problem)
{
    return {CommandLineReply::Stream::Error,
            std::string(kProgram) + ": " + problem.toStdString() + "\nTry '" +
                std::string(kProgram) + " --help' for more information.\n",
            kUsageErrorStatus};
}

// An argument before "--" that looks like an option: where it is, as it was
// typed up to any '=', and its name without dashes.
struct TypedOption {
    qsizetype index;
    QString typed;
    QString name;
};

QList<TypedOption> TypedOptions(const QStringList &arguments)
{
    QList<TypedOption> options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--"))
            break;
        if (!argument.startsWith(QLatin1Char('-')))
            continue;
        const QString typed = argument.section(QLatin1Char('='), 0, 0);
        qsizetype dashes = 0;
        while (dashes < typed.size() && typed[dashes] == QLatin1Char('-'))
            ++dashes;
        options.append({i, typed, typed.mid(dashes)});
    }
    return options;
}

// The first argument that names an unknown option, as it was typed (without
// a value given with '='); the parser itself reports names without dashes.
QString FirstUnknown(const QStringList &arguments, const QStringList &unknownNames)
{
    for (const TypedOption &option : TypedOptions(arguments))
        if (unknownNames.contains(option.name))
            return option.typed;
    return unknownNames.value(0);
}

// The first argument that gives a value with '=' to a Qt option that reads it
// only as the next argument, as it was typed.
std::optional<QString> JoinedValueIgnored(const QStringList &arguments)
{
    qsizetype valueAt = -1;
    for (const TypedOption &typed : TypedOptions(arguments)) {
        // A Qt option's value, such as a title, may look like an option.
        if (typed.index == valueAt)
            continue;
        const auto option =
            std::find_if(kQtOptions.cbegin(), kQtOptions.cend(), [&](const Option &qtOption) {
                return !qtOption.valueName.empty() && typed.name == ToQString(qtOption.name);
            });
        if (option == kQtOptions.cend())
            continue;
        const QString &argument = arguments[typed.index];
        if (typed.typed.size() == argument.size())
            valueAt = typed.index + 1;
        else if (option->joined == Joined::Ignored)
            return argument;
    }
    return std::nullopt;
}

// The reply to a command line that asks for no window, once the parser
// knows every option.
std::optional<CommandLineReply> Reply(QCommandLineParser &parser, const QStringList &arguments)
{
    if (!parser.parse(arguments)) {
        if (!parser.unknownOptionNames().isEmpty())
            return UsageError(QStringLiteral("unknown option '%1'")
                                  .arg(FirstUnknown(arguments, parser.unknownOptionNames())));
        // Qt's own words, such as "Missing value after '-platform'.", as one
        // line of this program's.
        QString problem = parser.errorText();
        if (problem.endsWith(QLatin1Char('.')))
            problem.chop(1);
        if (!problem.isEmpty())
            problem[0] = problem[0].toLower();
        return UsageError(problem);
    }
    if (const std::optional<QString> joined = JoinedValueIgnored(arguments)) {
        const QString typed = joined->section(QLatin1Char('='), 0, 0);
        return UsageError(QStringLiteral("option '%1': Qt takes the value as the next argument, "
                                         "as in '%2 %3'")
                              .arg(*joined, typed, joined->section(QLatin1Char('='), 1)));
    }
    if (parser.isSet(ToQString(kHelp.name)))
        return CommandLineReply{CommandLineReply::Stream::Output, HelpText(), 0};
    if (parser.isSet(ToQString(kVersion.name)))
        return CommandLineReply{CommandLineReply::Stream::Output,
                                std::string(kProgram) + " " + SWATCHLING_VERSION + "\n", 0};
    if (!parser.positionalArguments().isEmpty())
        return UsageError(QStringLiteral("unexpected argument '%1'")
                              .arg(parser.positionalArguments().constFirst()));
    return std::nullopt;
}

} // namespace

CommandLine ReadCommandLine(int argc, const char *const argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QCommandLineParser parser;
    // Qt's options are single words behind one dash, as in -platform.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(ToParserOption(kHelp, {QStringLiteral("h"), ToQString(kHelp.name)}));
    parser.addOption(ToParserOption(kVersion, {QStringLiteral("v"), ToQString(kVersion.name)}));
    for (const Option &option : kQtOptions)
        parser.addOption(ToParserOption(option, {ToQString(option.name)}));

    CommandLine commandLine{Reply(parser, arguments), {}};
    if (!commandLine.reply)
        // The last of each, as the toolkit reads them.
        commandLine.toolkit = {parser.value(QStringLiteral("platform")).toLocal8Bit(),
                               parser.value(QStringLiteral("display")).toLocal8Bit()};
    return commandLine;
}

int Print(const CommandLineReply &reply)
{
    const bool output = reply.stream == CommandLineReply::Stream::Output;
    errno = 0;
    if (ShowAnswer(output ? AnswerKind::Information : AnswerKind::Error, reply.text))
        return reply.exitStatus;
    if (output) {
        const int error = errno;
        std::fprintf(stderr, "%s: cannot write to standard output: %s\n", kProgram.data(),
                     error != 0 ? std::strerror(error) : "write error");
    }
    return kWriteErrorStatus;
}

} // namespace swatchling
