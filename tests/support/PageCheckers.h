#pragma once

#include <optional>

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include "support/HeadlessChromium.h"

// The two checkers web authors run on their pages, run by the tests on pages the
// program writes: axe-core, the accessibility engine, inside Debian's headless
// Chromium, and the Nu Html Checker (vnu.jar) on Debian's Java. Both come from the
// npm registry into the build tree's checkers folder (scripts/install-checkers.sh,
// which ctest runs first for every test that uses them). When one cannot be found
// or run, start() or the check fails and error() says which: a test never passes
// without them.
class PageCheckers {
public:
    // The checkers installed in folder (its node_modules); by default the build tree's.
    explicit PageCheckers(const QString& folder = QString());

    // Finds both checkers and starts the browser; false with the reason in error().
    bool start();
    QString error() const { return error_; }

    // axe-core's violations of the WCAG 2.0, 2.1 and 2.2 level A and AA rules on the
    // page file, each {"id", "impact", "help", "nodes": [the HTML of each element]};
    // none when the page could not be loaded or axe-core did not run (error() says).
    std::optional<QJsonArray> axeViolations(const QString& pagePath);
    // The Nu Html Checker's errors in the files (an HTML page, or an SVG picture by
    // its extension), each {"file", "line", "column", "message", "extract"}; its
    // warnings and notes are left out. None when the checker did not run.
    std::optional<QJsonArray> nuErrors(const QStringList& paths);

    // Loads the page file into the browser axe-core runs in (starting it when needed)
    // and waits until it has loaded; false with the reason in error().
    bool open(const QString& pagePath);
    // That browser, on the page opened or checked last (for screenshots).
    HeadlessChromium& browser() { return browser_; }

    // The findings as readable lines, for a test's failure message.
    static QString describe(const QJsonArray& findings);

    // The WCAG tags of the rules axeViolations runs.
    static QStringList axeTags();

private:
    QString folder_;
    QString axeScript_;
    QString vnuJar_;
    QString java_;
    HeadlessChromium browser_;
    bool started_ = false;
    QString error_;
};
