// unmuddle-help: the help viewer that the program's Help command starts, as
// "winhelp.exe unmuddle.hlp" on Windows. Shows one help file in a window.
#include "help_document.h"
#include "help_window.h"
#include "viewer_instance.h"

#include "accessible_keys.h"
#include "display_check.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstring>

static const char TOOL_NAME[] = "unmuddle-help";

// The program's 32-pixel icon at every size the main window gives the
// desktop, scaled pixel for pixel as the installed icons are.
static QIcon ProgramIcon()
{
    static const int SIZES[] = {16, 24, 32, 48, 64, 128, 256};
    const QImage source(QStringLiteral(":/unmuddle-help/unmuddle.png"));
    QIcon icon;
    if (source.isNull())
        return icon;
    for (int size : SIZES)
        icon.addPixmap(QPixmap::fromImage(
            source.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    return icon;
}

static void PrintUsage(FILE *to)
{
    std::fprintf(to,
                 "Usage: %s [--] HELPFILE\n"
                 "Shows the help file HELPFILE (Markdown) in a window.\n"
                 "A bare file name is looked for in the current folder, then in the\n"
                 "program's data folder (../../share/unmuddle beside this program).\n"
                 "A name with a folder in it is opened as given.\n"
                 "  --help  show this text\n",
                 TOOL_NAME);
}

static int UsageError(const char *message)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", TOOL_NAME, message, TOOL_NAME);
    return 2;
}

int main(int argc, char **argv)
{
    // Before QApplication, so --help needs no display.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], "--help") == 0) {
            PrintUsage(stdout);
            return 0;
        }

    if (!DisplayUsable()) {
        PrintNoDisplay(TOOL_NAME);
        return 1;
    }
    QApplication app(argc, argv);  // takes Qt's own options out of the list
    QStringList args = app.arguments();
    args.removeFirst();
    bool optionsEnded = false;
    QString name;
    for (const QString &arg : args) {
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            return UsageError(("unknown option " + arg.toLocal8Bit()).constData());
        } else if (!name.isNull()) {
            return UsageError("more than one help file given");
        } else {
            name = arg;
        }
    }
    if (name.isEmpty())
        return UsageError("no help file given");

    // The program's own icon, and a name that window managers match with the
    // viewer's desktop entry.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(TOOL_NAME));
    QApplication::setWindowIcon(ProgramIcon());

    const QString currentDir = QDir::currentPath(), exeDir = QCoreApplication::applicationDirPath();
    ViewerInstance instance(FindHelpFile(name, currentDir, exeDir).path,
                            qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (instance.HandOver())
        return 0;  // the viewer of this file comes forward instead
    HelpWindow window(name, currentDir, exeDir);
    instance.Listen([&window] { window.ComeForward(); });
    window.show();
    const int status = app.exec();
    // The keys typed just after the Escape that closed the window: let a
    // screen reader answer them all.
    DrainAccessibleKeys();
    return status;
}
