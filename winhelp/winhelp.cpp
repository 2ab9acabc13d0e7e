// winhelp.exe: Un-Muddle's help viewer on Windows. The program's Help runs
// "winhelp.exe unmuddle.hlp", and Windows looks in the program's own folder
// first, so this viewer, installed beside it, is the one started. It shows
// one help file in a resizable window; a second start brings the open
// viewer forward, as WinHelp did, instead of opening another.
#include <windows.h>

#include <shellapi.h>  // after windows.h, which it needs

#include <string>

#include "help_file.h"
#include "help_markdown.h"
#include "help_view.h"

// Registration, creation and the search for an open viewer all use this class name, and the test
// spells it out too, so change them together.
#define FRAME_CLASS L"UnMuddleHelp"
#define FRAME_TITLE L"Un-Muddle Help"
// Child window ids, which FrameProc looks its children up by; the test finds them by the same 1
// and 2.
#define IDC_PAGE 1
#define IDC_STATUS 2
#define IDI_VIEWER 1

static const wchar_t USAGE[] =
    L"Usage: winhelp.exe [--] HELPFILE\n\n"
    L"Shows the help file HELPFILE (Markdown) in a window.\n"
    L"A bare file name is looked for in the current folder, then in this\n"
    L"program's folder. A name with a folder in it is opened as given.\n\n"
    L"Keys: arrows, Page Up, Page Down, Home and End scroll; Tab moves\n"
    L"between links and Enter follows one; Escape closes.";

// Made before the frame and deleted after the message loop, since the status control uses the font
// without owning it.
static HFONT StatusFont;

static LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        const int width = LOWORD(lParam), height = HIWORD(lParam);
        HWND status = GetDlgItem(hwnd, IDC_STATUS);
        HDC dc = GetDC(status);
        // A fresh DC does not carry the font set with WM_SETFONT, so it is selected here to be
        // measured, and the old one put back before the release.
        HGDIOBJ old = SelectObject(dc, StatusFont);
        TEXTMETRICW tm;
        GetTextMetricsW(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(status, dc);
        // The page takes what the status line leaves. With a text height of 15 in a 560 by 400
        // client area, statusHeight is 21, the page is 379 high, and the status text sits at 4,
        // 382, sized 552 by 18, down to the bottom edge.
        const int statusHeight = tm.tmHeight + 6;
        MoveWindow(GetDlgItem(hwnd, IDC_PAGE), 0, 0, width, height - statusHeight, TRUE);
        MoveWindow(status, 4, height - statusHeight + 3, width - 8, statusHeight - 3, TRUE);
        return 0;
    }
    // Activating the frame gives it the focus; handing that on lets the keyboard scroll the page.
    case WM_SETFOCUS: SetFocus(GetDlgItem(hwnd, IDC_PAGE)); return 0;
    case WM_KEYDOWN:
        // Keys sent to the frame itself are the page's.
        return SendMessageW(GetDlgItem(hwnd, IDC_PAGE), message, wParam, lParam);
    case WM_GETMINMAXINFO:
        reinterpret_cast<MINMAXINFO *>(lParam)->ptMinTrackSize = {240, 160};
        return 0;
    // Ends the loop in WinMain; the 0 becomes the exit status.
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

static std::wstring ExeFolder()
{
    wchar_t path[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, path, sizeof path / sizeof path[0]);
    std::wstring folder(path, n);
    // Drops the file name and the separator before it: C:\Tools\winhelp.exe gives C:\Tools.
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

static std::wstring CurrentFolder()
{
    // The first call counts the terminating null and the second does not, so the resize trims it:
    // for C:\Help they return 8 and 7.
    std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
    folder.resize(GetCurrentDirectoryW(DWORD(folder.size()), &folder[0]));
    return folder;
}

// Exit status: 0 after a normal close, the usage text or a handover to the open viewer, 1 when a
// window cannot be made, 2 for a bad command line.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::wstring name, problem;
    bool optionsEnded = false, haveName = false;
    for (int i = 1; argv && i < argc; ++i) {
        const std::wstring arg = argv[i];
        // Only the first -- is taken as the marker. After it, a name such as -notes.hlp is
        // accepted.
        if (!optionsEnded && arg == L"--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == L"--help" || arg == L"/?")) {
            MessageBoxW(nullptr, USAGE, FRAME_TITLE, MB_OK | MB_ICONINFORMATION);
            return 0;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == L'-') {
            problem = L"Unknown option " + arg + L".";
        } else if (haveName) {
            problem = L"More than one help file was given.";
        } else {
            name = arg;
            haveName = true;
        }
    }
    LocalFree(argv);
    // Also reached when the command line could not be split, or when the name given is an empty
    // string.
    if (problem.empty() && name.empty())
        problem = L"No help file was given.";
    if (!problem.empty()) {
        MessageBoxW(nullptr, (problem + L"\n\n" + USAGE).c_str(), FRAME_TITLE,
                    MB_OK | MB_ICONERROR);
        return 2;
    }

    // As WinHelp did: one viewer, brought forward by the next Help.
    if (HWND open = FindWindowW(FRAME_CLASS, nullptr)) {
        // SetForegroundWindow alone would leave a minimized viewer minimized.
        if (IsIconic(open))
            ShowWindow(open, SW_RESTORE);
        SetForegroundWindow(open);
        return 0;
    }

    // A file that cannot be read still opens the viewer, on a page of Markdown that tells why.
    const HelpFile file = ReadHelpFile(name, CurrentFolder(), ExeFolder());
    helpdoc::Document doc =
        helpdoc::ParseHelpMarkdown(file.read ? file.bytes : HelpFileProblemPage(file, name));

    WNDCLASSW wc = {};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_VIEWER));
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = FRAME_CLASS;
    if (!RegisterClassW(&wc) || !RegisterHelpView(instance))
        return 1;
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    StatusFont = CreateFontIndirectW(&metrics.lfStatusFont);

    HWND frame = CreateWindowExW(0, FRAME_CLASS, FRAME_TITLE, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                 CW_USEDEFAULT, CW_USEDEFAULT, 560, 520, nullptr, nullptr, instance,
                                 nullptr);
    if (!frame)
        return 1;
    // SS_NOPREFIX keeps an & in a link's address from being drawn as an underline.
    HWND status = CreateWindowExW(
        0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, 0, 0, 0,
        frame, reinterpret_cast<HMENU>(INT_PTR(IDC_STATUS)), instance, nullptr);
    SendMessageW(status, WM_SETFONT, reinterpret_cast<WPARAM>(StatusFont), FALSE);
    HWND page = CreateHelpView(frame, IDC_PAGE, std::move(doc), status);
    if (!page)
        return 1;
    RECT client;
    GetClientRect(frame, &client);
    // The status line was created with no size, so both children are laid out here before the
    // frame shows.
    SendMessageW(frame, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    ShowWindow(frame, show);
    UpdateWindow(frame);
    SetFocus(page);

    MSG msg;
    // Above 0 ends the loop on WM_QUIT, which gives 0, and on an error, which gives -1.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DeleteObject(StatusFont);
    return int(msg.wParam);
}
