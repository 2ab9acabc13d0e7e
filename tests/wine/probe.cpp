// Reads the running Un-Muddle from another process, through the Windows
// calls meant for that, for the Wine smoke run (smoke.sh). One command each
// run; prints to stdout and exits 0, or 1 when what it looks for is not there.
//   probe.exe wait          until the main window is shown and active (up to a minute);
//                           when it gives up, says what it saw
//   probe.exe center ID     screen point at the middle of control ID: "X Y"
//   probe.exe texts         each word field and its answer list
//   probe.exe menu          whether a popup menu is open
//   probe.exe box           the open dialog's title and texts, and its OK's middle
//   probe.exe front         brings the main window to the front, as a click on it would
//   probe.exe help          the help viewer: how many are open, the heading at the top
//                           of its page, its status line, and its page's top left on screen
//   probe.exe layout        the screen's DPI and size, the System font's cell, the main
//                           window's size and client size, and each control's rectangle
//                           in client coordinates
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "resource.h"

#define MAIN_CLASS "unmuddle"
#define MAIN_TITLE "Un-Muddle"
#define TEXT_SIZE 256
#define WAIT_STEP_MS 100
#define WAIT_LIMIT_MS 60000

static HWND MainWindow(void)
{
    HWND main = FindWindow(MAIN_CLASS, MAIN_TITLE);
    return main && IsWindowVisible(main) ? main : NULL;
}

static void PrintCenter(HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    printf("%ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

static void Describe(const char *what, HWND window)
{
    char title[TEXT_SIZE] = "", cls[TEXT_SIZE] = "";
    DWORD process = 0;
    if (window) {
        GetWindowText(window, title, sizeof title);
        GetClassName(window, cls, sizeof cls);
        GetWindowThreadProcessId(window, &process);
    }
    printf("%s: %p class \"%s\" title \"%s\" process %lu%s\n", what, (void *)window, cls, title,
           (unsigned long)process, window && !IsWindowVisible(window) ? " (hidden)" : "");
}

static BOOL CALLBACK DescribeShown(HWND window, LPARAM unused)
{
    (void)unused;
    if (IsWindowVisible(window))
        Describe("shown top-level window", window);
    return TRUE;
}

// What a wait that ran out saw: the main window, if any, the window that
// had the foreground instead, and every shown top-level window.
static void DescribeWaitEnd(void)
{
    HWND main = FindWindow(MAIN_CLASS, MAIN_TITLE);
    if (main)
        Describe("main window", main);
    else
        printf("main window: none of class \"%s\" titled \"%s\"\n", MAIN_CLASS, MAIN_TITLE);
    Describe("foreground window", GetForegroundWindow());
    EnumWindows(DescribeShown, 0);
}

static int Texts(HWND main)
{
    for (int k = 0; k < 4; k++) {
        char text[TEXT_SIZE];
        GetDlgItemText(main, IDC_WORD1 + k, text, sizeof text);
        printf("word %d: %s\n", k + 1, text);
        HWND list = GetDlgItem(main, IDC_ANSWERS1 + k);
        int count = (int)SendMessage(list, LB_GETCOUNT, 0, 0);
        printf("list %d:", k + 1);
        for (int i = 0; i < count; i++) {
            // The wide form: Wine hands an ANSI caller in another process
            // the item's UTF-16 bytes.
            WCHAR item[TEXT_SIZE];
            if (SendMessageW(list, LB_GETTEXTLEN, i, 0) >= TEXT_SIZE)
                return 1;
            SendMessageW(list, LB_GETTEXT, i, (LPARAM)item);
            WideCharToMultiByte(CP_ACP, 0, item, -1, text, sizeof text, NULL, NULL);
            printf(" %s", text);
        }
        printf("\n");
    }
    return 0;
}

static BOOL CALLBACK PrintChildText(HWND child, LPARAM unused)
{
    (void)unused;
    char text[TEXT_SIZE], cls[32];
    GetClassName(child, cls, sizeof cls);
    GetWindowText(child, text, sizeof text);
    if (_stricmp(cls, "Static") == 0 && text[0])
        printf("text: %s\n", text);
    return TRUE;
}

static int Box(void)
{
    HWND box = FindWindow("#32770", NULL);
    if (!box || !IsWindowVisible(box))
        return 1;
    char title[TEXT_SIZE];
    GetWindowText(box, title, sizeof title);
    printf("title: %s\n", title);
    EnumChildWindows(box, PrintChildText, 0);
    HWND ok = GetDlgItem(box, IDOK);
    if (ok) {
        printf("ok: ");
        PrintCenter(ok);
    }
    return 0;
}

static BOOL CALLBACK CountHelpViewer(HWND window, LPARAM count)
{
    char cls[TEXT_SIZE];
    GetClassName(window, cls, sizeof cls);
    if (strcmp(cls, "UnMuddleHelp") == 0 && IsWindowVisible(window))
        ++*(int *)count;
    return TRUE;
}

// Wide texts, so that the viewer's own (UTF-16) reach us whole.
static void PrintText(const char *what, HWND window)
{
    WCHAR wide[TEXT_SIZE] = L"";
    char text[TEXT_SIZE * 3];
    GetWindowTextW(window, wide, TEXT_SIZE);
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, sizeof text, NULL, NULL);
    printf("%s: %s\n", what, text);
}

static int Help(void)
{
    int count = 0;
    EnumWindows(CountHelpViewer, (LPARAM)&count);
    HWND viewer = FindWindow("UnMuddleHelp", NULL);
    if (!viewer || !IsWindowVisible(viewer))
        return 1;
    printf("viewers: %d\n", count);
    PrintText("page", GetDlgItem(viewer, 1));
    PrintText("status", GetDlgItem(viewer, 2));
    POINT origin = {0, 0};
    ClientToScreen(GetDlgItem(viewer, 1), &origin);
    printf("origin: %ld %ld\n", origin.x, origin.y);
    printf("foreground: %s\n", GetForegroundWindow() == viewer ? "yes" : "no");
    return 0;
}

static BOOL CALLBACK PrintChildRect(HWND child, LPARAM main)
{
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(NULL, (HWND)main, (POINT *)&r, 2);
    printf("control %d %ld %ld %ld %ld\n", GetDlgCtrlID(child), r.left, r.top, r.right, r.bottom);
    return TRUE;
}

static int Layout(HWND main)
{
    HDC screen = GetDC(NULL);
    TEXTMETRIC tm;
    HGDIOBJ old = SelectObject(screen, GetStockObject(SYSTEM_FONT));
    GetTextMetrics(screen, &tm);
    SelectObject(screen, old);
    printf("dpi %d %d\n", GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(NULL, screen);
    printf("screen %d %d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    printf("system font %ld %ld\n", tm.tmAveCharWidth, tm.tmHeight);
    RECT w, c;
    GetWindowRect(main, &w);
    GetClientRect(main, &c);
    printf("window %ld %ld %ld %ld\n", w.left, w.top, w.right - w.left, w.bottom - w.top);
    printf("client %ld %ld\n", c.right, c.bottom);
    EnumChildWindows(main, PrintChildRect, (LPARAM)main);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const char *command = argv[1];
    if (strcmp(command, "wait") == 0) {
        for (int waited = 0; waited < WAIT_LIMIT_MS; waited += WAIT_STEP_MS) {
            HWND main = MainWindow();
            if (main && GetForegroundWindow() == main)
                return 0;
            Sleep(WAIT_STEP_MS);
        }
        printf("probe: waited %d s for the main window to be shown and active\n",
               WAIT_LIMIT_MS / 1000);
        DescribeWaitEnd();
        return 1;
    }
    if (strcmp(command, "menu") == 0) {
        HWND menu = FindWindow("#32768", NULL);
        printf("%s\n", menu && IsWindowVisible(menu) ? "open" : "closed");
        return 0;
    }
    if (strcmp(command, "box") == 0)
        return Box();
    if (strcmp(command, "help") == 0)
        return Help();

    HWND main = MainWindow();
    if (!main)
        return 1;
    if (strcmp(command, "center") == 0 && argc == 3) {
        HWND control = GetDlgItem(main, atoi(argv[2]));
        if (!control)
            return 1;
        PrintCenter(control);
        return 0;
    }
    if (strcmp(command, "texts") == 0)
        return Texts(main);
    if (strcmp(command, "layout") == 0)
        return Layout(main);
    if (strcmp(command, "front") == 0)
        return SetForegroundWindow(main) ? 0 : 1;
    return 2;
}
