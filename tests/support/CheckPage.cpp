// zendolyn_check_page FILE...: runs the page checkers (support/PageCheckers) on each
// file and prints one JSON object: {"files": [{"file", "axe": [...], "nu": [...]}]},
// axe-core's violations for HTML pages (an SVG file is checked by the Nu Html
// Checker alone) and the Nu Html Checker's errors. Exit status 0 when nothing was
// found, 1 when something was, 2 when a checker could not run (the reason on the
// error output).
#include <cstdio>

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "support/PageCheckers.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList files = app.arguments().mid(1);
    if (files.isEmpty()) {
        std::fputs("usage: zendolyn_check_page FILE...\n", stderr);
        return 2;
    }
    PageCheckers checkers;
    const auto fail = [&checkers] {
        std::fprintf(stderr, "zendolyn_check_page: %s\n", qPrintable(checkers.error()));
        return 2;
    };
    const std::optional<QJsonArray> nu = checkers.nuErrors(files);
    if (!nu)
        return fail();
    QJsonArray results;
    bool found = false;
    for (const QString& file : files) {
        QJsonArray axe;
        if (!file.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
            const std::optional<QJsonArray> violations = checkers.axeViolations(file);
            if (!violations)
                return fail();
            axe = *violations;
        }
        QJsonArray errors;
        const QString path = QFileInfo(file).absoluteFilePath();
        for (const QJsonValue& error : *nu)
            if (error.toObject().value("file").toString() == path)
                errors.append(error);
        found = found || !axe.isEmpty() || !errors.isEmpty();
        results.append(QJsonObject{{"file", file}, {"axe", axe}, {"nu", errors}});
    }
    std::fputs(QJsonDocument(QJsonObject{{"files", results}}).toJson().constData(), stdout);
    return found ? 1 : 0;
}
