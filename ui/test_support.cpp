// Test helpers for the main window tests; see test_support.h.
#include "test_support.h"

#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "globals.h"
#include "unmuddle.h"
#ifndef _WIN32
#include "platform_testing.h"
#endif

namespace fs = std::filesystem;

#define WM_DRIVER (WM_APP + 1)  // the driver's wake-up; wParam is the phase
#define PHASE_BOX_OPEN 0        // a box has just opened: let ticks through
#define PHASE_BOX_READ 1        // the ticks are in: read the box and close it
#define PHASE_CLOSE_MAIN 2      // close the main window by its system menu

// DriverProc is static and has no object of its own, so it reaches the driver through this
// pointer.
static BoxDriver *ActiveDriver;       // one driver at a time
static ExecRecorder *ActiveRecorder;  // one recorder at a time

#ifdef _WIN32
#define RECORDER_CLASS "UnmuddleExecRecorder"
#define RECORDER_VARIABLE "UNMUDDLE_EXEC_RECORDER"  // the recorder's window, for the stand-in
#define STAND_IN_FILE "winhelp_stand_in.exe"        // built beside this test program
#define REPORT_TIMEOUT_MS 30000                     // only a broken run waits this long
#endif

void DictionaryFolder::Write(int length, const std::vector<std::string> &words)
{
    WriteDictionary(int16_t(length), words);
}

void DictionaryFolder::Remove(int length)
{
    // A file that is already absent is no error: fs::remove then returns false, which is ignored.
    fs::remove(FileNameFor(int16_t(length)));
}

void DictionaryFolder::CopyBundled()
{
    for (int16_t length = 3; length <= 6; length++) {
        std::string name = FileNameFor(length);
        // The bare name as target puts the copy in the current folder. A missing source throws and
        // so fails the test.
        fs::copy_file(fs::path(BundledDataDir()) / name, name,
                      fs::copy_options::overwrite_existing);
    }
}

std::string BundledDataDir()
{
    return UNMUDDLE_DATA_DIR;
}

BoxDriver::BoxDriver(HWND main, int ticksPerBox) : main_(main), ticksPerBox_(ticksPerBox)
{
    // The class lasts for the whole process and registering it twice would fail, so later drivers
    // reuse it. After a failed attempt the flag stays false and the next driver tries again.
    static bool registered;
    if (!registered) {
        WNDCLASS wc = {};
        wc.lpfnWndProc = DriverProc;
        wc.hInstance = GetModuleHandle(NULL);
        wc.lpszClassName = "UnmuddleTestDriver";
        registered = RegisterClass(&wc) != 0;
    }
    // The window is never shown. It belongs to the test's thread, so a modal box's loop on that
    // thread also dispatches the messages posted to it.
    self_ = CreateWindow("UnmuddleTestDriver", "", WS_POPUP, 0, 0, 0, 0, NULL, NULL,
                         GetModuleHandle(NULL), NULL);
    ActiveDriver = this;
}

BoxDriver::~BoxDriver()
{
    // Cleared first, so that a wake-up still on its way cannot reach a driver that is being
    // destroyed. One is normally left over, since each look at a box posts another.
    ActiveDriver = nullptr;
    DestroyWindow(self_);
    DrainMessages();
}

void BoxDriver::Arm()
{
    // Posted, not sent: it waits in the queue until a box's loop takes it. Sent, it would run at
    // once, before any box is open.
    PostMessage(self_, WM_DRIVER, PHASE_BOX_OPEN, 0);
}

void BoxDriver::ArmCloseMain()
{
    PostMessage(self_, WM_DRIVER, PHASE_CLOSE_MAIN, 0);
}

LRESULT CALLBACK BoxDriver::DriverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DRIVER && ActiveDriver) {
        ActiveDriver->Handle(wParam);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Runs one step per wake-up. PHASE_BOX_OPEN queues the ticks and then PHASE_BOX_READ, which
// records the box, queues the next PHASE_BOX_OPEN and acts on the box. One Arm therefore serves
// several boxes in a row.
void BoxDriver::Handle(WPARAM phase)
{
    if (phase == PHASE_CLOSE_MAIN) {
        // Looked up by class and title instead of taken from main_, so this also works for a
        // driver built with a NULL main window.
        HWND main = FindOwnWindow(CLASS_NAME, APP_TITLE);
        if (main)
            PostMessage(main, WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
    if (phase == PHASE_BOX_OPEN) {
        // Queued behind the ticks, so the box's loop dispatches them first.
        for (int i = 0; i < ticksPerBox_; i++)
            PostMessage(main_, WM_TIMER, CLOCK_TIMER_ID, 0);
        PostMessage(self_, WM_DRIVER, PHASE_BOX_READ, 0);
        return;
    }

    // "#32770" is the system's class for dialog boxes, message boxes included. The main window has
    // its own class and is not mistaken for one.
    HWND box = FindOwnWindow("#32770", NULL);
    if (!box) {
        // No further wake-up is posted here, so the driver rests until it is armed again.
        boxesMissing++;
        return;
    }
    char buffer[256];
    BoxSeen s;
    GetWindowText(box, buffer, sizeof buffer);
    s.title = buffer;
    // Emptied so that the title cannot pass for the text if the box has no such control; 0xFFFF is
    // the id a message box gives its text.
    buffer[0] = '\0';
    GetDlgItemText(box, 0xFFFF, buffer, sizeof buffer);
    s.text = buffer;
    if (main_) {
        s.solveEnabled = IsWindowEnabled(GetDlgItem(main_, IDC_SOLVE)) != 0;
        s.practiceEnabled = IsWindowEnabled(GetDlgItem(main_, IDC_START_PRACTICE)) != 0;
        GetDlgItemText(main_, IDC_ELAPSED, buffer, sizeof buffer);
        s.elapsed = buffer;
        for (int k = 0; k < WORD_FIELDS; k++)
            s.listCounts.push_back(
                (int)SendMessage(GetDlgItem(main_, IDC_ANSWERS1 + k), LB_GETCOUNT, 0, 0));
    } else {
        s.solveEnabled = s.practiceEnabled = false;
    }
    // Read from the counters and not from the field, so a test can tell the two apart. For
    // example, 1 hour, 2 minutes and 5 seconds give 3725.
    s.elapsedSeconds = ElapsedSeconds + 60 * ElapsedMinutes + 3600 * ElapsedHours;
    seen.push_back(s);

    BoxAction action = {WM_COMMAND, IDOK};
    // This look is already in seen, so the first one has size 1 and takes actions_[0]. With two
    // actions set, the third look falls back to OK.
    if (seen.size() <= actions_.size())
        action = actions_[seen.size() - 1];
    // The action goes first: the next wake-up then finds this box still open,
    // or waits in the queue for the next one.
    if (action.message == WM_KEYDOWN)
        PostMessage(GetFocus(), WM_KEYDOWN, action.wParam, 0);
    PostMessage(self_, WM_DRIVER, PHASE_BOX_OPEN, 0);
    if (action.message == WM_COMMAND)
        SendMessage(box, WM_COMMAND, action.wParam, 0);
}

MainWindow::MainWindow()
{
    // StartMainWindow sets no timer, so the tests supply the ticks themselves. From the second
    // window on, the class already exists; registering it again fails and the existing one is
    // used.
    hwnd_ = StartMainWindow(GetModuleHandle(NULL), NULL, SW_SHOWNORMAL);
    // WinMain's own start-up of the clock state.
    PracticeRunning = 0;
    ElapsedHours = ElapsedMinutes = ElapsedSeconds = 0;
}

MainWindow::~MainWindow()
{
    // A test may already have closed the window, for example through the system menu.
    if (IsWindow(hwnd_))
        DestroyWindow(hwnd_);
    DrainMessages();
}

void MainWindow::Press(int id)
{
    // SendMessage returns only when the command has finished, including any box it opens, so a
    // driver must be armed beforehand.
    SendMessage(hwnd_, WM_COMMAND, (WPARAM)id, (LPARAM)GetDlgItem(hwnd_, id));
}

void MainWindow::Tick(int count)
{
    for (int i = 0; i < count; i++)
        SendMessage(hwnd_, WM_TIMER, CLOCK_TIMER_ID, 0);
}

void MainWindow::SetText(int id, const std::string &text)
{
    SetDlgItemText(hwnd_, id, text.c_str());
}

std::string MainWindow::Text(int id) const
{
    char buffer[256];
    GetDlgItemText(hwnd_, id, buffer, sizeof buffer);
    return buffer;
}

std::vector<std::string> MainWindow::List(int k) const
{
    HWND list = GetDlgItem(hwnd_, IDC_ANSWERS1 + k - 1);
    std::vector<std::string> items;
    int count = (int)SendMessage(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        char buffer[256];
        // LB_GETTEXT takes no buffer size, so an item may have at most 255 characters.
        SendMessage(list, LB_GETTEXT, (WPARAM)i, (LPARAM)buffer);
        items.push_back(buffer);
    }
    return items;
}

bool MainWindow::Enabled(int id) const
{
    return IsWindowEnabled(GetDlgItem(hwnd_, id)) != 0;
}

HWND FindOwnWindow(LPCSTR className, LPCSTR title)
{
    HWND w = NULL;
    // Each call goes on after the window found last, so matches owned by other threads are passed
    // over, not returned.
    while ((w = FindWindowEx(NULL, w, className, title)) != NULL) {
        if (GetWindowThreadProcessId(w, NULL) == GetCurrentThreadId())
            return w;
    }
    return NULL;
}

#ifdef _WIN32
static std::vector<std::string> SplitWords(const std::string &line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

ExecRecorder::ExecRecorder()
{
    static bool registered;
    if (!registered) {
        WNDCLASS wc = {};
        wc.lpfnWndProc = RecorderProc;
        wc.hInstance = GetModuleHandle(NULL);
        wc.lpszClassName = RECORDER_CLASS;
        registered = RegisterClass(&wc) != 0;
    }
    self_ = CreateWindow(RECORDER_CLASS, "", WS_POPUP, 0, 0, 0, 0, NULL, NULL,
                         GetModuleHandle(NULL), NULL);
    ActiveRecorder = this;
    char handle[32];
    snprintf(handle, sizeof handle, "%llu", (unsigned long long)(UINT_PTR)self_);
    SetEnvironmentVariableA(RECORDER_VARIABLE, handle);

    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string standIn = std::string(path, n);
    // Keeps the folder with its last separator. With no separator, npos + 1 wraps to 0 and the
    // whole string is erased, leaving just the file name.
    standIn.erase(standIn.find_last_of("\\/") + 1);
    standIn += STAND_IN_FILE;
    EXPECT_TRUE(CopyFileA(standIn.c_str(), "winhelp.exe", FALSE)) << standIn;
}

ExecRecorder::~ExecRecorder()
{
    // The stand-ins end right after reporting; wait, so their file can go.
    for (DWORD id : processes_) {
        // NULL when the process can no longer be opened; then there is nothing to wait for.
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
        if (process) {
            WaitForSingleObject(process, REPORT_TIMEOUT_MS);
            CloseHandle(process);
        }
    }
    DeleteFileA("winhelp.exe");
    SetEnvironmentVariableA(RECORDER_VARIABLE, NULL);
    ActiveRecorder = nullptr;
    DestroyWindow(self_);
    DrainMessages();
}

LRESULT CALLBACK ExecRecorder::RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA && ActiveRecorder) {
        const COPYDATASTRUCT *data = (const COPYDATASTRUCT *)lParam;
        std::string line((const char *)data->lpData,
                         strnlen((const char *)data->lpData, data->cbData));
        ActiveRecorder->started_.push_back(SplitWords(line));
        ActiveRecorder->processes_.push_back((DWORD)data->dwData);
        return TRUE;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

std::vector<std::string> ExecRecorder::Next()
{
    // The report comes from another process as a sent message, which this
    // thread takes while it waits for messages; the timer ends a run where
    // nothing was started.
    UINT_PTR guard = SetTimer(self_, 1, REPORT_TIMEOUT_MS, NULL);
    MSG msg;
    while (started_.empty() && GetMessage(&msg, NULL, 0, 0)) {
        // The window check tells the guard timer from other timers on this thread, such as the
        // main window's.
        if (msg.message == WM_TIMER && msg.hwnd == self_)
            break;
        DispatchMessage(&msg);
    }
    KillTimer(self_, guard);
    if (started_.empty())
        return {};
    std::vector<std::string> args = started_.front();
    started_.pop_front();
    return args;
}
#else
ExecRecorder::ExecRecorder()
{
    ActiveRecorder = this;
    PlatformSetWinExecObserver(Observe);
}

ExecRecorder::~ExecRecorder()
{
    PlatformSetWinExecObserver(nullptr);
    ActiveRecorder = nullptr;
}

void ExecRecorder::Observe(int argc, char **argv)
{
    if (ActiveRecorder)
        ActiveRecorder->started_.emplace_back(argv, argv + argc);
}

std::vector<std::string> ExecRecorder::Next()
{
    // Takes only what Observe has already stored and does not wait, unlike the Windows version.
    if (started_.empty())
        return {};
    std::vector<std::string> args = started_.front();
    started_.pop_front();
    return args;
}
#endif

void DrainMessages()
{
    MSG msg;
    // Other messages are dropped without being dispatched. That includes WM_QUIT, which would
    // otherwise end the next test's message loop at once.
    while (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
        // Windows makes WM_PAINT again until the window is painted.
        if (msg.message == WM_PAINT)
            DispatchMessage(&msg);
    }
}
