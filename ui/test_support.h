// Test helpers for driving the main window through the Windows calls the
// program itself uses: a dictionary folder, a message-box driver, readers.
#ifndef UNMUDDLE_UI_TEST_SUPPORT_H
#define UNMUDDLE_UI_TEST_SUPPORT_H

#include <windows.h>

#include "test_dictionary.h"

#include <deque>
#include <string>
#include <vector>

// A fresh temporary folder, made the current folder for the object's life,
// holding dictionaries written from word lists.
class DictionaryFolder : public TempFolder {
public:
    void Write(int length, const std::vector<std::string> &words);
    void Remove(int length);
    void CopyBundled();  // the four dictionaries the program ships with
};

// What the driver saw in one modal box, read while the box was open.
struct BoxSeen {
    std::string title;
    std::string text;
    bool solveEnabled;
    bool practiceEnabled;
    std::string elapsed;          // the Elapsed Time field
    int32_t elapsedSeconds;       // the clock counters
    std::vector<int> listCounts;  // items in answer lists 1..4
};

// What the driver does to a box after each look: a WM_COMMAND sent to the
// box, or a WM_KEYDOWN posted to the control that has the focus.
struct BoxAction {
    UINT message;
    WPARAM wParam;
};

// Answers every modal box that opens while it is armed: first lets the box's
// own loop dispatch `ticksPerBox` WM_TIMER messages to the main window, then
// records what it sees and acts on it, by default with OK. Works through
// posted messages, so the box's modal loop is what runs it; a box that stays
// open after an action is looked at again.
class BoxDriver {
public:
    BoxDriver(HWND main, int ticksPerBox = 0);
    ~BoxDriver();
    BoxDriver(const BoxDriver &) = delete;
    BoxDriver &operator=(const BoxDriver &) = delete;

    void Arm();           // call before the command that opens boxes
    void ArmCloseMain();  // close the main window from its system menu once a loop runs
    // Actions for the first looks, in order; after them, OK.
    void SetActions(std::vector<BoxAction> actions) { actions_ = std::move(actions); }

    std::vector<BoxSeen> seen;
    int boxesMissing = 0;  // wake-ups that found no box open

private:
    static LRESULT CALLBACK DriverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Handle(WPARAM phase);

    HWND main_;
    HWND self_;
    int ticksPerBox_;
    std::vector<BoxAction> actions_;
};

// The main window as WinMain shows it, with the start-up clock state; it is
// destroyed, and the quit message it posts drained, when the object goes.
class MainWindow {
public:
    MainWindow();
    ~MainWindow();
    MainWindow(const MainWindow &) = delete;
    MainWindow &operator=(const MainWindow &) = delete;
    HWND hwnd() const { return hwnd_; }

    void Press(int id);        // a button's WM_COMMAND
    void Tick(int count = 1);  // WM_TIMER, as the loop delivers it
    void SetText(int id, const std::string &text);
    std::string Text(int id) const;
    std::vector<std::string> List(int k) const;  // answer list k, 1..4
    bool Enabled(int id) const;

private:
    HWND hwnd_;
};

// The first top-level window of this thread with the class and title (NULL
// matches any). FindWindow alone also sees other programs' windows, such as
// the boxes of window tests running beside this one.
HWND FindOwnWindow(LPCSTR className, LPCSTR title);

// The program that Help starts, as ExecRecorder sees it: the layer's own
// viewer on Linux, the winhelp.exe that WinExec looks up on Windows.
#ifdef _WIN32
#define HELP_VIEWER_NAME "winhelp.exe"
#else
#define HELP_VIEWER_NAME "unmuddle-help"
#endif

// Records the programs that WinExec starts while it exists, as argument
// vectors. On Linux the layer's test hook hands them over and starts
// nothing. On Windows WinExec really runs: a stand-in winhelp.exe put in the
// current folder, which WinExec searches before the system's, reports its
// command line back. Make the current folder a scratch one first.
class ExecRecorder {
public:
    ExecRecorder();
    ~ExecRecorder();
    ExecRecorder(const ExecRecorder &) = delete;
    ExecRecorder &operator=(const ExecRecorder &) = delete;

    // The next program started, in order; empty when none was.
    std::vector<std::string> Next();

private:
#ifdef _WIN32
    static LRESULT CALLBACK RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND self_;
    std::vector<DWORD> processes_;  // the stand-ins that reported
#else
    static void Observe(int argc, char **argv);
#endif
    std::deque<std::vector<std::string>> started_;
};

// Removes every message left in this thread's queue.
void DrainMessages();

// The folder where the build put the bundled dictionaries and the help file.
std::string BundledDataDir();

#endif
