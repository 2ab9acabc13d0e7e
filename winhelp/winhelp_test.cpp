// winhelp.exe driven from another process with the Windows API alone, as a
// user's Help and keys drive it: it opens at the file's first heading,
// scrolls, comes forward on a second start, closes on Escape and the close
// box, keeps to its file limits, and follows a link only when it is clicked.
//
// The page's window text is the heading at its top (see help_view.h).
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const DWORD WAIT_MS = 20000;
const char URL_RECORD_VARIABLE[] = "UNMUDDLE_URL_RECORD";  // where the recorder writes

std::string Slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

std::string WindowText(HWND window)
{
    wchar_t text[512] = L"";
    SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        5000, nullptr);
    char utf8[1024];
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    return utf8;
}

// Polls until the condition holds, for WAIT_MS at most.
template <typename Condition> bool Await(Condition condition)
{
    for (DWORD waited = 0; waited < WAIT_MS; waited += 50) {
        if (condition())
            return true;
        Sleep(50);
    }
    return condition();
}

struct ViewerWindows {
    int count = 0;
    HWND first = nullptr;
};

BOOL CALLBACK CountViewer(HWND window, LPARAM lParam)
{
    wchar_t cls[64];
    GetClassNameW(window, cls, 64);
    auto *found = reinterpret_cast<ViewerWindows *>(lParam);
    if (lstrcmpW(cls, L"UnMuddleHelp") == 0 && IsWindowVisible(window)) {
        if (++found->count == 1)
            found->first = window;
    }
    return TRUE;
}

ViewerWindows Viewers()
{
    ViewerWindows found;
    EnumWindows(CountViewer, reinterpret_cast<LPARAM>(&found));
    return found;
}

class Viewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "winhelp-test-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder_.c_str(), nullptr);
        ASSERT_EQ(Viewers().count, 0) << "a viewer from before is still open";
    }

    void TearDown() override
    {
        for (PROCESS_INFORMATION &process : processes_) {
            if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
                HWND frame = Viewers().first;
                if (frame)
                    PostMessageW(frame, WM_CLOSE, 0, 0);
                if (WaitForSingleObject(process.hProcess, WAIT_MS) == WAIT_TIMEOUT)
                    TerminateProcess(process.hProcess, 99);
            }
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
        std::string command = "cmd /c rmdir /s /q \"" + folder_ + "\"";
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi;
        if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                           nullptr, &si, &pi)) {
            WaitForSingleObject(pi.hProcess, WAIT_MS);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
    }

    std::string Path(const std::string &name) const { return folder_ + "\\" + name; }

    // Starts the viewer as Help does, in `folder` (the test's own when empty).
    PROCESS_INFORMATION Start(const std::string &arguments, const std::string &exe = WINHELP_EXE,
                              const std::string &folder = std::string())
    {
        std::string command = "\"" + exe + "\" " + arguments;
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        const std::string cwd = folder.empty() ? folder_ : folder;
        EXPECT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                                   cwd.c_str(), &si, &pi))
            << command;
        processes_.push_back(pi);
        return pi;
    }

    // Opens the viewer on the file and waits for its page to show.
    void Open(const std::string &arguments, const std::string &exe = WINHELP_EXE,
              const std::string &folder = std::string())
    {
        Start(arguments, exe, folder);
        ASSERT_TRUE(Await([&] { return Viewers().count == 1; })) << "no viewer window appeared";
        frame_ = Viewers().first;
        page_ = GetDlgItem(frame_, 1);
        status_ = GetDlgItem(frame_, 2);
        ASSERT_TRUE(page_ && status_);
        ASSERT_TRUE(Await([&] { return IsWindowVisible(page_) != FALSE; }));
    }

    std::string TopHeading() const { return WindowText(page_); }
    std::string Status() const { return WindowText(status_); }

    // Sent, not posted, so that each is handled before the next step.
    void Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, WAIT_MS, nullptr);
    }

    // A key as the keyboard sends it, to the focused page.
    void Key(WPARAM key)
    {
        Send(page_, WM_KEYDOWN, key, 1);
        Send(page_, WM_KEYUP, key, 0xC0000001);
    }

    void Click(int x, int y)
    {
        Send(page_, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        Send(page_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        Send(page_, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }

    // The viewer's process ends with status 0 within the wait.
    void ExpectEnded(const PROCESS_INFORMATION &process)
    {
        ASSERT_EQ(WaitForSingleObject(process.hProcess, WAIT_MS), WAIT_OBJECT_0)
            << "the viewer is still running";
        DWORD status = 99;
        GetExitCodeProcess(process.hProcess, &status);
        EXPECT_EQ(status, 0u);
        EXPECT_EQ(Viewers().count, 0);
    }

    std::string folder_;
    std::vector<PROCESS_INFORMATION> processes_;
    HWND frame_ = nullptr, page_ = nullptr, status_ = nullptr;
};

// Headings one after another, each with a paragraph of a few lines; the
// last part is longer than the page, so that the end shows its heading.
std::string LongFile(int headings)
{
    std::string text;
    for (int i = 1; i <= headings; ++i) {
        text += "## Part " + std::to_string(i) + "\n\n";
        for (int line = 0; line < (i == headings ? 80 : 4); ++line)
            text += "Some words to read, enough of them to fill a line of the page or two.\n";
        text += "\n";
    }
    return text;
}

TEST_F(Viewer, OpensTheShippedHelpAtItsFirstHeading)
{
    WriteFile(Path("unmuddle.hlp"), Slurp(UNMUDDLE_HELP_FILE));
    Open("unmuddle.hlp");
    EXPECT_EQ(WindowText(frame_), "Un-Muddle Help");
    EXPECT_EQ(TopHeading(), "Un-Muddle Help");
    EXPECT_EQ(Status(), "");
    // A contents link, from the keyboard: Tab to the first, Enter.
    Key(VK_TAB);
    Key(VK_RETURN);
    EXPECT_TRUE(Await([&] { return TopHeading() == "What Un-Muddle does"; })) << TopHeading();
    Key(VK_END);
    EXPECT_EQ(TopHeading(), "On the command line");
}

TEST_F(Viewer, ScrollsByKeyboardAndWheel)
{
    WriteFile(Path("long.hlp"), LongFile(40));
    Open("long.hlp");
    EXPECT_EQ(TopHeading(), "Part 1");
    Key(VK_NEXT);
    const std::string afterPage = TopHeading();
    EXPECT_NE(afterPage, "Part 1");
    Key(VK_END);
    EXPECT_EQ(TopHeading(), "Part 40");
    for (int i = 0; i < 10 && TopHeading() == "Part 40"; ++i)
        Key(VK_PRIOR);
    EXPECT_NE(TopHeading(), "Part 40");
    Key(VK_HOME);
    EXPECT_EQ(TopHeading(), "Part 1");
    for (int i = 0; i < 12 && TopHeading() == "Part 1"; ++i)
        Key(VK_DOWN);
    EXPECT_EQ(TopHeading(), "Part 2");
    for (int i = 0; i < 12 && TopHeading() == "Part 2"; ++i)
        Key(VK_UP);
    EXPECT_EQ(TopHeading(), "Part 1");
    // The wheel, a few notches down: further than the arrow took it.
    RECT r;
    GetWindowRect(page_, &r);
    for (int i = 0; i < 4; ++i)
        Send(page_, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA),
             MAKELPARAM(r.left + 50, r.top + 50));
    EXPECT_NE(TopHeading(), "Part 1");
    // Resized, the page is laid out again: End still reaches the last heading.
    MoveWindow(frame_, 0, 0, 300, 400, TRUE);
    Key(VK_END);
    EXPECT_EQ(TopHeading(), "Part 40");
}

TEST_F(Viewer, ASecondStartBringsTheFirstForward)
{
    WriteFile(Path("unmuddle.hlp"), "# First\n\ntext\n");
    Open("unmuddle.hlp");
    // Someone else's window in front of it.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "OtherProgram";
    RegisterClassA(&wc);
    HWND other = CreateWindowA("OtherProgram", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                               200, nullptr, nullptr, wc.hInstance, nullptr);
    SetForegroundWindow(other);
    ASSERT_TRUE(Await([&] { return GetForegroundWindow() == other; }));

    const PROCESS_INFORMATION second = Start("unmuddle.hlp");
    ASSERT_EQ(WaitForSingleObject(second.hProcess, WAIT_MS), WAIT_OBJECT_0);
    DWORD status = 99;
    GetExitCodeProcess(second.hProcess, &status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(Viewers().count, 1);
    EXPECT_TRUE(Await([&] { return GetForegroundWindow() == frame_; }));
    DestroyWindow(other);
}

TEST_F(Viewer, EscapeAndTheCloseBoxCloseIt)
{
    WriteFile(Path("unmuddle.hlp"), "# First\n\ntext\n");
    Open("unmuddle.hlp");
    PostMessageW(frame_, WM_KEYDOWN, VK_ESCAPE, 1);
    ExpectEnded(processes_.back());

    Open("unmuddle.hlp");
    PostMessageW(frame_, WM_SYSCOMMAND, SC_CLOSE, 0);
    ExpectEnded(processes_.back());
}

TEST_F(Viewer, ShowsWhyAFileCannotBeShown)
{
    CreateDirectoryA(Path("folder.hlp").c_str(), nullptr);
    WriteFile(Path("largest.hlp"), "# Largest\n" + std::string((1 << 20) - 10, 'x'));
    WriteFile(Path("large.hlp"), "# Large\n" + std::string((1 << 20) - 7, 'x'));
    const struct {
        const char *name;
        const char *heading;
    } cases[] = {
        {"missing.hlp", "Help file not found"},
        {"folder.hlp", "Help file not found"},
        {"large.hlp", "Help file cannot be read"},
        {"largest.hlp", "Largest"},
    };
    for (const auto &c : cases) {
        Open(c.name);
        EXPECT_EQ(TopHeading(), c.heading) << c.name;
        PostMessageW(frame_, WM_CLOSE, 0, 0);
        ExpectEnded(processes_.back());
    }
}

TEST_F(Viewer, FindsABareNameBesideItself)
{
    const std::string app = Path("app"), run = Path("run");
    CreateDirectoryA(app.c_str(), nullptr);
    CreateDirectoryA(run.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(WINHELP_EXE, (app + "\\winhelp.exe").c_str(), FALSE));
    WriteFile(app + "\\unmuddle.hlp", "# Beside the viewer\n");
    Open("unmuddle.hlp", app + "\\winhelp.exe", run);
    EXPECT_EQ(TopHeading(), "Beside the viewer");
    PostMessageW(frame_, WM_CLOSE, 0, 0);
    ExpectEnded(processes_.back());
    // The current folder's comes first.
    WriteFile(run + "\\unmuddle.hlp", "# In the current folder\n");
    Open("unmuddle.hlp", app + "\\winhelp.exe", run);
    EXPECT_EQ(TopHeading(), "In the current folder");
}

// The browser of this test: records the URL it was started on.
class UrlRecorder {
public:
    explicit UrlRecorder(const std::string &record) : record_(record)
    {
        SetEnvironmentVariableA(URL_RECORD_VARIABLE, record.c_str());
        char exe[MAX_PATH];
        GetModuleFileNameA(nullptr, exe, MAX_PATH);
        const std::string command = "\"" + std::string(exe) + "\" --record-url \"%1\"";
        for (const char *scheme : {"http", "mailto"}) {
            const std::string key = std::string(scheme) + "\\shell\\open\\command";
            HKEY handle;
            if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, &handle, nullptr) != ERROR_SUCCESS)
                continue;
            char old[1024] = "";
            DWORD size = sizeof old;
            saved_.push_back({key, RegQueryValueExA(handle, nullptr, nullptr, nullptr, (BYTE *)old,
                                                    &size) == ERROR_SUCCESS
                                       ? old
                                       : ""});
            RegSetValueExA(handle, nullptr, 0, REG_SZ, (const BYTE *)command.c_str(),
                           DWORD(command.size() + 1));
            RegCloseKey(handle);
        }
    }
    ~UrlRecorder()
    {
        for (const auto &entry : saved_) {
            HKEY handle;
            if (RegOpenKeyExA(HKEY_CLASSES_ROOT, entry.first.c_str(), 0, KEY_ALL_ACCESS, &handle) ==
                ERROR_SUCCESS) {
                RegSetValueExA(handle, nullptr, 0, REG_SZ, (const BYTE *)entry.second.c_str(),
                               DWORD(entry.second.size() + 1));
                RegCloseKey(handle);
            }
        }
        SetEnvironmentVariableA(URL_RECORD_VARIABLE, nullptr);
    }
    std::string Recorded() const { return Slurp(record_); }

private:
    std::string record_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(Viewer, FollowsAHostileFilesLinksOnlyWhenClicked)
{
    // Each refused kind would, if followed, start the marker program, which
    // leaves a file behind.
    const std::string marker = Path("marker.cmd");
    WriteFile(marker, "@echo started> \"" + Path("started.txt") + "\"\r\n");
    std::string markerUrl = marker;
    for (char &c : markerUrl)
        if (c == '\\')
            c = '/';
    WriteFile(Path("hostile.hlp"),
              "[a file](file:///" + markerUrl + ") and [a program](marker.cmd) and [a path](" +
                  markerUrl +
                  ")\n\n"
                  "[the web](http://example.invalid/page?q=1) and "
                  "[mail with a file](mailto:a@example.invalid?attach=C:/secret.txt)\n\n"
                  "# Hostile\n\n<a href=\"marker.cmd\">raw html</a> ![picture](marker.cmd)\n");
    UrlRecorder browser(Path("url.txt"));
    Open("hostile.hlp");
    // Shown, pointed at and Tabbed through: nothing leaves the viewer.
    RECT r;
    GetClientRect(page_, &r);
    for (int y = 0; y < r.bottom; y += 4)
        Send(page_, WM_MOUSEMOVE, 0, MAKELPARAM(40, y));
    for (int i = 0; i < 8; ++i)
        Key(VK_TAB);
    Sleep(500);
    EXPECT_EQ(GetFileAttributesA(Path("started.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(browser.Recorded(), "");

    // Clicked: the first link, at the top left of the page, is refused with a note.
    Key(VK_HOME);
    Click(20, 22);
    EXPECT_EQ(Status(), "Help does not open this kind of link: file:///" + markerUrl);
    // The others in turn from the keyboard: all refused but the web link.
    const std::string refused = "Help does not open this kind of link: ";
    for (const std::string &note : {refused + "marker.cmd", refused + markerUrl, std::string(),
                                    refused + "mailto:a@example.invalid?attach=C:/secret.txt"}) {
        Key(VK_TAB);
        Key(VK_RETURN);
        if (!note.empty()) {
            EXPECT_EQ(Status(), note);
        }
    }
    EXPECT_TRUE(Await([&] { return !browser.Recorded().empty(); })) << "no browser was started";
    EXPECT_EQ(browser.Recorded(), "http://example.invalid/page?q=1");
    Sleep(500);
    EXPECT_EQ(GetFileAttributesA(Path("started.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace

int main(int argc, char **argv)
{
    // Started as the test's browser: write down the URL and end.
    if (argc == 3 && strcmp(argv[1], "--record-url") == 0) {
        char record[MAX_PATH];
        if (!GetEnvironmentVariableA(URL_RECORD_VARIABLE, record, MAX_PATH))
            return 1;
        std::ofstream(record, std::ios::binary) << argv[2];
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
