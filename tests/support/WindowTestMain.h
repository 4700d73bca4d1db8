#pragma once

#include <QTest>

#include "app/ZendolynApp.h"

// Runs a Qt Test class inside the program's own application object, so failures
// that escape a handler reach the general error report as they do in the product.
#define ZENDOLYN_QTEST_MAIN(TestClass)          \
    int main(int argc, char** argv) {           \
        ZendolynApp app(argc, argv);            \
        TestClass test;                         \
        return QTest::qExec(&test, argc, argv); \
    }
