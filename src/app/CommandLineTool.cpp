#include "app/CommandLineTool.h"

#include <cstdio>
#include <cstring>
#include <exception>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include "project/ProjectPublisher.h"

#ifndef ZENDOLYN_VERSION
#define ZENDOLYN_VERSION "0"
#endif

namespace {

const char* const kToolOptions[] = {"--publish", "--output",   "--help",    "-h",
                                    "-?",        "--help-all", "--version", "-v"};

void printLine(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

int fail(int code, QString message) {
    // One line, whatever the message holds.
    message.replace(QLatin1Char('\n'), QLatin1Char(' '));
    printLine(stderr, QStringLiteral("zendolyn: ") + message);
    return code;
}

}  // namespace

bool isCommandLineTool(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            return false;
        for (const char* option : kToolOptions) {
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
    QCoreApplication::setApplicationName(QStringLiteral("zendolyn"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZENDOLYN_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Turns a picture into a clickable web page. Without options the window opens.\n"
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
    parser.addOption(publishOption);
    parser.addOption(outputOption);

    if (!parser.parse(QCoreApplication::arguments()))
        return fail(2, parser.errorText());
    // The Qt options --help-all would add concern the window, which the tool does not open.
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        printLine(stdout, parser.helpText().trimmed());
        return 0;
    }
    if (parser.isSet(versionOption)) {
        printLine(stdout, QCoreApplication::applicationName() + QLatin1Char(' ') +
                              QCoreApplication::applicationVersion());
        return 0;
    }
    if (!parser.isSet(publishOption))
        return fail(2, QStringLiteral("--output needs --publish"));
    if (parser.values(publishOption).size() > 1)
        return fail(2, QStringLiteral("--publish takes one project"));
    if (parser.values(outputOption).size() > 1)
        return fail(2, QStringLiteral("--output takes one folder"));
    if (!parser.positionalArguments().isEmpty())
        return fail(2, QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    const QString project = parser.value(publishOption);
    if (project.isEmpty())
        return fail(2, QStringLiteral("--publish needs a project file"));

    try {
        const ProjectPublisher::Published written =
            ProjectPublisher::publish(project, parser.value(outputOption));
        printLine(stdout, QDir::toNativeSeparators(written.page));
        printLine(stdout, QDir::toNativeSeparators(written.picture));
        return 0;
    } catch (const std::exception& failure) {
        return fail(1, QString::fromStdString(failure.what()));
    }
}
