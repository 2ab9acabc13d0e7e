// The floor of the window benchmarks: a bare Qt 6 window with one label, which
// the window program's start-up time and memory are compared with.
// Usage: bench_bare_window [WIDTHxHEIGHT] [--edit] [--timer]
//   WIDTHxHEIGHT  the window's size, so that it can match the main window's
//   --edit        add a line edit with the focus in the active window, whose
//                 blinking caret is the floor of an idle dialog with a word field
//   --timer       run a 1-second timer that does nothing, as the window
//                 program's clock timer runs while it is idle
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <stdio.h>
#include <string.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int width = 0, height = 0;
    bool edit = false, timer = false;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--edit") == 0)
            edit = true;
        else if (strcmp(argv[i], "--timer") == 0)
            timer = true;
        else if (sscanf(argv[i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
            fprintf(
                stderr,
                "bench_bare_window: usage: bench_bare_window [WIDTHxHEIGHT] [--edit] [--timer]\n");
            return 2;
        }
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    QVBoxLayout layout(&window);
    QLabel label(QStringLiteral("Un-Muddle"));
    label.setAlignment(Qt::AlignCenter);
    layout.addWidget(&label);
    QLineEdit *field = nullptr;  // made only when asked for, so the bare window stays bare
    if (edit) {
        field = new QLineEdit(&window);
        layout.addWidget(field);
    }
    if (width > 0)
        window.resize(width, height);
    window.show();
    if (field) {
        // With no window manager to do it, the window takes the input itself.
        window.activateWindow();
        field->setFocus();
    }
    QTimer tick;
    if (timer) {
        QObject::connect(&tick, &QTimer::timeout, [] {});
        tick.start(1000);
    }
    return app.exec();
}
