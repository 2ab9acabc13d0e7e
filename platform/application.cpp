// Starting Qt for the layer: the QApplication (made on first use, so callers
// never name Qt), the classic look (style, palette, system font), and waiting
// for Qt events. Leaves out any desktop theme: the look is fixed on purpose.
#include "window_record.h"
#include "accessible_keys.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPainter>
#include <QPalette>
#include <QStyleFactory>
#include <QTimer>

#include <string.h>
#include <unistd.h>

const QColor FaceColor(0xC0, 0xC0, 0xC0);
const QColor ShadowColor(0x80, 0x80, 0x80);
const QColor HighlightColor(0x00, 0x00, 0x80);
const QColor CaptionColor(0x00, 0x00, 0x80);
const QColor InactiveCaptionColor(0xFF, 0xFF, 0xFF);

int QtDepth = 0;

static const int SYSTEM_FONT_PIXELS = 12;  // gives 8 x 14 dialog base units
static const int PROGRAM_NAME_SIZE = 256;

static QApplication *App;  // null until first use
static int AppArgc = 1;    // QApplication keeps references to both
static char AppName[PROGRAM_NAME_SIZE] = "unmuddle";
static char *AppArgv[] = {AppName, nullptr};
static QTimer *WakeTimer;  // ends a wait when the next timer falls due

void SetProgramArguments(int argc, char **argv)
{
    if (argc > 0 && argv[0]) {
        const char *base = strrchr(argv[0], '/');
        snprintf(AppName, sizeof AppName, "%s", base ? base + 1 : argv[0]);
    }
}

static void NameFromExecutable()
{
    char path[PROGRAM_NAME_SIZE];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return;
    path[n] = '\0';
    const char *base = strrchr(path, '/');
    snprintf(AppName, sizeof AppName, "%s", base ? base + 1 : path);
}

const QFont &SystemFont()
{
    // A classic bold system font, the same on every machine.
    static QFont font = [] {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setStyleHint(QFont::SansSerif);
        f.setBold(true);
        f.setPixelSize(SYSTEM_FONT_PIXELS);
        return f;
    }();
    return font;
}

void FillHLine(QPainter &p, int x1, int x2, int y, const QColor &color)
{
    p.fillRect(QRect(x1, y, x2 - x1 + 1, 1), color);
}

void FillVLine(QPainter &p, int x, int y1, int y2, const QColor &color)
{
    p.fillRect(QRect(x, y1, 1, y2 - y1 + 1), color);
}

void FillOutline(QPainter &p, const QRect &r, const QColor &color)
{
    FillHLine(p, r.left(), r.right(), r.top(), color);
    FillHLine(p, r.left(), r.right(), r.bottom(), color);
    FillVLine(p, r.left(), r.top(), r.bottom(), color);
    FillVLine(p, r.right(), r.top(), r.bottom(), color);
}

static QPalette ClassicPalette()
{
    QPalette p;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Windows 3.x paints dialogs white (and the main window's class brush
        // is WHITE_BRUSH); only the buttons wear the grey face.
        p.setColor(g, QPalette::Window, Qt::white);
        p.setColor(g, QPalette::Button, FaceColor);
        p.setColor(g, QPalette::Base, Qt::white);
        p.setColor(g, QPalette::AlternateBase, Qt::white);
        p.setColor(g, QPalette::WindowText, Qt::black);
        p.setColor(g, QPalette::ButtonText, Qt::black);
        p.setColor(g, QPalette::Text, Qt::black);
        p.setColor(g, QPalette::Highlight, HighlightColor);
        p.setColor(g, QPalette::HighlightedText, Qt::white);
        p.setColor(g, QPalette::Light, Qt::white);
        p.setColor(g, QPalette::Midlight, FaceColor);
        p.setColor(g, QPalette::Mid, ShadowColor);
        p.setColor(g, QPalette::Dark, ShadowColor);
        p.setColor(g, QPalette::Shadow, Qt::black);
    }
    p.setColor(QPalette::Disabled, QPalette::WindowText, ShadowColor);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, ShadowColor);
    p.setColor(QPalette::Disabled, QPalette::Text, ShadowColor);
    return p;
}

void EnsureQt()
{
    if (App)
        return;
    if (QCoreApplication::instance()) {
        // A host program made its own (a test harness): use it as it is.
        App = qobject_cast<QApplication *>(QCoreApplication::instance());
    } else {
        if (strcmp(AppName, "unmuddle") == 0)
            NameFromExecutable();
        App = new QApplication(AppArgc, AppArgv);
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(ClassicPalette());
    QApplication::setFont(SystemFont());
    QApplication::setQuitOnLastWindowClosed(false);
    App->setStyleSheet(
        QStringLiteral("QMenu { background: white; border: 1px solid black; padding: 1px; }"
                       "QMenu::item { padding: 2px 24px 2px 16px; color: black; }"
                       "QMenu::item:selected { background: #000080; color: white; }"
                       "QMenu::item:disabled { color: #808080; }"
                       "QMenu::item:disabled:selected { background: #000080; color: #808080; }"
                       "QMenu::separator { height: 1px; background: black; margin: 3px 1px; }"));
    WakeTimer = new QTimer;
    WakeTimer->setSingleShot(true);
    WakeTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(WakeTimer, &QTimer::timeout, [] {});
    InstallInputFilter();
    InstallAccessibility();
}

void WaitForQtEvents(int timeoutMs)
{
    EnsureQt();
    if (timeoutMs >= 0)
        WakeTimer->start(timeoutMs);
    ++QtDepth;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    --QtDepth;
    WakeTimer->stop();
}

void ProcessPendingQtEvents()
{
    EnsureQt();
    ++QtDepth;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --QtDepth;
}

void PlatformShutdown()
{
    if (!App)
        return;
    // The keys typed just after the one that closed the window: let a
    // screen reader answer them while their windows are still there to take
    // them back.
    DrainAccessibleKeys();
    // Copy first: each DestroyWindow edits the list.
    std::vector<HWND> windows = TopLevelWindows();
    for (HWND hwnd : windows)
        if (Live(hwnd))
            DestroyWindow(hwnd);
    delete WakeTimer;
    WakeTimer = nullptr;
    delete App;
    App = nullptr;
}
