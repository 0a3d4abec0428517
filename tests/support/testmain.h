#pragma once
#include <QApplication>
#include <QLocale>
#include <QTest>

// Test entry point: offscreen widgets, a fixed locale and time zone, one QApplication.
#define QX_TEST_MAIN(TestClass)                                                                                                  \
    int main(int argc, char* argv[])                                                                                             \
    {                                                                                                                            \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                                      \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                                             \
        if (qEnvironmentVariableIsEmpty("TZ"))                                                                                   \
            qputenv("TZ", "Asia/Taipei");                                                                                        \
        QLocale::setDefault(QLocale::c());                                                                                       \
        QApplication app(argc, argv);                                                                                            \
        TestClass test;                                                                                                          \
        return QTest::qExec(&test, argc, argv);                                                                                  \
    }
