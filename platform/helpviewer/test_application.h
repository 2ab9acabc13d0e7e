// The one QApplication that the help viewer's tests share, made on first use
// and run without a display.
#ifndef UNMUDDLE_HELPVIEWER_TEST_APPLICATION_H
#define UNMUDDLE_HELPVIEWER_TEST_APPLICATION_H

#include <QApplication>

inline void EnsureTestApplication()
{
    static int argc = 1;
    static char name[] = "helpviewer_test";
    static char *argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);  // lives until the test program ends
    }
}

#endif
