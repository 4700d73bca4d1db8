/*
 * Sorts a command line into tool use or window use and carries out the tool's part.
 * isCommandLineTool looks at the raw arguments before any application object is needed;
 * runCommandLineTool then creates its own core application, so none may exist when it is called.
 * Written paths, help and version go to stdout and errors to stderr, with exit code 0 for success,
 * 2 for a refused command line and 1 for a failed publication. readWindowArguments serves the
 * other way, picking out the file and the platform and stepping over the options Qt takes itself.
 */
#include "app/CommandLineTool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <optional>
#include <utility>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include "project/ProjectPublisher.h"

#ifndef ZENDOLYN_VERSION
#define ZENDOLYN_VERSION "0"
#endif

namespace {

// Must name the options runCommandLineTool defines, with those the parser adds for help and
// version: one left out here would not lead to the tool by itself.
const char* const kToolOptions[] = {"--publish", "--output", "--fields",   "--format",  "-h",
                                    "--help",    "-?",       "--help-all", "--version", "-v"};

// The options QGuiApplication and QApplication take from the command line for
// every program, with one dash or two; those in the first list take a value.
const char* const kQtValueOptions[] = {"platform",
                                       "platformpluginpath",
                                       "platformtheme",
                                       "plugin",
                                       "qwindowgeometry",
                                       "qwindowicon",
                                       "qwindowtitle",
                                       "session",
                                       "display",
                                       "geometry",
                                       "title",
                                       "icon",
                                       "name",
                                       "style",
                                       "stylesheet",
                                       "qmljsdebugger"};
// These take no value, so "--reverse=1" is refused as unknown.
const char* const kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb"};

// Flushed at each line, so that a reader at the other end of a pipe gets it at once.
void printLine(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// Hands the code back, so that a caller can report and leave in one return statement.
int fail(int code, QString message) {
    // One line, whatever the message holds.
    message.replace(QLatin1Char('\n'), QLatin1Char(' '));
    printLine(stderr, QStringLiteral("zendolyn: ") + message);
    return code;
}

}  // namespace

// Stops at "--", since what follows it are file names even when they look like options.
bool isCommandLineTool(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            return false;
        for (const char* option : kToolOptions) {
            // An equal prefix of n characters guarantees that arg[n] can be read. "--format=svg"
            // matches at n = 8, where '=' stands; "--formats" does not. "--help-all" fails against
            // "--help", having '-' at 6, and so needs its own entry. Short options take no
            // "=value".
            const size_t n = std::strlen(option);
            // "--publish=FILE" names the option as well as "--publish FILE".
            if (std::strncmp(arg, option, n) == 0 && (arg[n] == '\0' || (arg[n] == '=' && option[1] == '-')))
                return true;
        }
    }
    return false;
}

int runCommandLineTool(int argc, char** argv) {
    // A core application: no window system is asked for, so no display is needed.
    QCoreApplication app(argc, argv);
    // The parser's help and the --version line below read the name and version back from the
    // application.
    QCoreApplication::setApplicationName(QStringLiteral("zendolyn"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZENDOLYN_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Turns a picture into a clickable web page. Without options the window opens,\n"
                       "with the picture or project FILE when one is given.\n"
                       "--publish writes a project's web page and its JPEG picture without a window,\n"
                       "as \"Done\" and \"Save as web page\" write them, and prints the written paths."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption publishOption(QStringLiteral("publish"),
                                           QStringLiteral("Publishes the project <project> (a .zdlp file)."),
                                           QStringLiteral("project"));
    const QCommandLineOption outputOption(
        QStringLiteral("output"),
        QStringLiteral("Writes the page and the picture into <folder> (made when missing) instead of the "
                       "project's folder."),
        QStringLiteral("folder"));
    const QCommandLineOption fieldsOption(
        QStringLiteral("fields"),
        QStringLiteral("Writes the page-information rows in <list> (comma-separated: title, author, "
                       "description, keywords, classification, copyright) instead of the title, the "
                       "copyright and every row whose text differs from its default."),
        QStringLiteral("list"));
    const QCommandLineOption formatOption(
        QStringLiteral("format"),
        QStringLiteral("Writes the formats in <list> (comma-separated) beside the picture: html, the page "
                       "(the default); snippet, the picture and its map as HTML to paste into another page "
                       "(NAME.snippet.html); svg, the picture and its map as an SVG that scales (NAME.svg)."),
        QStringLiteral("list"));
    parser.addOption(publishOption);
    parser.addOption(outputOption);
    parser.addOption(fieldsOption);
    parser.addOption(formatOption);
    // Shown in the help only: a file is taken by the window, never with --publish.
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A picture or project (.zdlp) to open in the window."),
                                 QStringLiteral("[FILE]"));

    // parse() only reports an error, where process() would print it and end the program itself. An
    // unknown option is refused here even beside --help.
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(2, parser.errorText());
    // The Qt options --help-all would add concern the window, which the tool does not open.
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        // Trimmed because printLine adds the line's end itself.
        printLine(stdout, parser.helpText().trimmed());
        return 0;
    }
    if (parser.isSet(versionOption)) {
        printLine(stdout, QCoreApplication::applicationName() + QLatin1Char(' ') +
                              QCoreApplication::applicationVersion());
        return 0;
    }
    // Reached, for example, by "--output DIR" alone, which is enough for isCommandLineTool. With
    // several such options the message names the first in the order output, fields, format.
    if (!parser.isSet(publishOption))
        return fail(2, QStringLiteral("--%1 needs --publish")
                           .arg(parser.isSet(outputOption)   ? QStringLiteral("output")
                                : parser.isSet(fieldsOption) ? QStringLiteral("fields")
                                                             : QStringLiteral("format")));
    // value() returns just the last of repeated values, so "--publish a.zdlp --publish b.zdlp"
    // would drop the first project without a word.
    for (const auto& [option, once] : {std::pair{&publishOption, "--publish takes one project"},
                                       std::pair{&outputOption, "--output takes one folder"},
                                       std::pair{&fieldsOption, "--fields takes one list"},
                                       std::pair{&formatOption, "--format takes one list"}})
        if (parser.values(*option).size() > 1)
            return fail(2, QLatin1String(once));
    if (!parser.positionalArguments().isEmpty())
        return fail(2, QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    const QString project = parser.value(publishOption);
    // "--publish=" gets past the parser with an empty value.
    if (project.isEmpty())
        return fail(2, QStringLiteral("--publish needs a project file"));
    // Stays unset without --fields, which keeps "not given" apart from any list that is given.
    std::optional<ProjectPublisher::Fields> fields;
    ProjectPublisher::Formats formats;
    // Kept apart from the publishing below because a bad list is a mistake in the command line,
    // with code 2, while a failure to publish gives 1.
    try {
        if (parser.isSet(fieldsOption))
            fields = ProjectPublisher::fieldsFromList(parser.value(fieldsOption));
        if (parser.isSet(formatOption))
            formats = ProjectPublisher::formatsFromList(parser.value(formatOption));
    } catch (const std::exception& failure) {
        return fail(2, QString::fromStdString(failure.what()));
    }

    try {
        // Without --output the folder passed is an empty string.
        const ProjectPublisher::Published written =
            ProjectPublisher::publish(project, parser.value(outputOption), fields, formats);
        // One path a line, in this fixed order; an empty path is skipped instead of leaving a
        // blank line.
        for (const QString& path : {written.page, written.snippet, written.svg, written.picture})
            if (!path.isEmpty())
                printLine(stdout, QDir::toNativeSeparators(path));
        return 0;
    } catch (const std::exception& failure) {
        return fail(1, QString::fromStdString(failure.what()));
    }
}

// Expects the arguments without the program's name, which would count as a file. The first unknown
// option ends the reading with a refusal; a second file also sets one and leaves the file unset,
// so the refusal is to be looked at first.
WindowArguments readWindowArguments(const QStringList& arguments) {
    WindowArguments read;
    QStringList files;
    bool optionsEnd = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" counts as a file, and after "--" so does a name such as "-photo.png".
        if (optionsEnd || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            files << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnd = true;
            continue;
        }
        // Removes one dash or two, so "-platform" and "--platform" give the same name.
        const qsizetype dashes = argument.startsWith(QLatin1String("--")) ? 2 : 1;
        const QString name = argument.mid(dashes).section(QLatin1Char('='), 0, 0);
        const bool withValue = argument.contains(QLatin1Char('='));
        const auto named = [&name](const char* option) { return name == QLatin1String(option); };
        if (std::any_of(std::begin(kQtValueOptions), std::end(kQtValueOptions), named)) {
            // Without "=", the next argument is consumed as the value, so the size in "-geometry
            // 800x600" is not taken for a file; value() gives an empty string when nothing
            // follows. With "=", all after the first one is kept: "--title=a=b" gives "a=b".
            const QString value = withValue ? argument.section(QLatin1Char('='), 1) : arguments.value(++i);
            // Qt takes the platform only as the argument after the option.
            if (name == QLatin1String("platform") && !withValue)
                read.platform = value;
        } else if (withValue || std::none_of(std::begin(kQtFlagOptions), std::end(kQtFlagOptions), named)) {
            // The name is shown without dashes or value: "--zoom=3" is reported as 'zoom'.
            read.refusal = QStringLiteral("Unknown option '%1'.").arg(name);
            return read;
        }
    }
    if (files.size() > 1)
        read.refusal = QStringLiteral("Unexpected argument '%1'.").arg(files[1]);
    else if (!files.isEmpty())
        read.file = files.first();
    return read;
}
