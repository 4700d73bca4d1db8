#pragma once

#include <QTest>

#include "app/ZendolynApp.h"
#include "links/TraceTool.h"
#include "support/ScriptedDialogs.h"
#include "web/WebBrowser.h"

// The engine and trace libraries the build made (the tests do not run beside the
// executable).
#ifdef ZENDOLYN_ENGINE_LIBRARY
#define ZENDOLYN_USE_BUILT_ENGINE()                                            \
    do {                                                                       \
        WebBrowser::setEngineLibrary(QStringLiteral(ZENDOLYN_ENGINE_LIBRARY)); \
        TraceTool::setTraceLibrary(QStringLiteral(ZENDOLYN_TRACE_LIBRARY));    \
    } while (false)
#else
#define ZENDOLYN_USE_BUILT_ENGINE()
#endif

// Runs a Qt Test class inside the program's own application object, so failures
// that escape a handler reach the general error report as they do in the product.
// Outside an AppFixture the report fails the running test (no report is expected
// there). As in the program, no GL attribute is set: the engine shares its GL context
// on first use.
#define ZENDOLYN_QTEST_MAIN(TestClass)                             \
    int main(int argc, char** argv) {                              \
        ZendolynApp app(argc, argv);                               \
        app.setReportDialogs(&ScriptedDialogs::nothingExpected()); \
        ZENDOLYN_USE_BUILT_ENGINE();                               \
        TestClass test;                                            \
        const int failed = QTest::qExec(&test, argc, argv);        \
        app.setReportDialogs(nullptr);                             \
        return failed;                                             \
    }
