// The search's watcher: a thread that wakes five times a second.
#include "tools/solve/watch.h"

#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/ioctl.h>
#endif

#include <algorithm>
#include <string>

#define TOOL "unmuddle-solve"
#define SHOW_AFTER_MS 1000  // a search this long shows its progress
#define SHOW_EVERY_MS 200   // and refreshes it this often
#define LINE_MOST 200       // columns of a progress line, at most

namespace {

// The width of the line shown, for the Ctrl-C handler to clear it.
volatile sig_atomic_t shownWidth = 0;

void ClearLine(int width)
{
    char blank[LINE_MOST + 2];
    blank[0] = '\r';
    memset(blank + 1, ' ', (size_t)width);
    blank[width + 1] = '\r';
    ssize_t ignored = write(2, blank, (size_t)width + 2);
    (void)ignored;
}

void OnInterrupt(int signal)
{
    if (shownWidth > 0)
        ClearLine(shownWidth);
    ::signal(signal, SIG_DFL);
    raise(signal);
}

int TerminalWidth()
{
#ifndef _WIN32
    struct winsize size;
    if (ioctl(2, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
#endif
    return 80;
}

// n with thousands' commas.
std::string Number(unsigned long long n)
{
    std::string digits = std::to_string(n), out;
    for (size_t k = 0; k < digits.size(); k++) {
        if (k > 0 && (digits.size() - k) % 3 == 0)
            out.push_back(',');
        out.push_back(digits[k]);
    }
    return out;
}

}  // namespace

void SearchWatch::Start(bool terminal, double seconds)
{
    Finish();
    stop = false;
    found = 0;
    done = 0;
    total = 0;
    ending_ = false;
    timeUp_ = false;
    terminal_ = terminal;
    seconds_ = seconds;
    started_ = std::chrono::steady_clock::now();
    if (terminal_ || seconds_ > 0)
        thread_ = std::thread([this] { Watch(); });
}

void SearchWatch::Finish()
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        ending_ = true;
        changed_.notify_all();
    }
    thread_.join();
    if (shownWidth > 0) {
        ClearLine(shownWidth);
        shownWidth = 0;
        signal(SIGINT, SIG_DFL);
    }
}

void SearchWatch::Watch()
{
    std::unique_lock<std::mutex> hold(lock_);
    while (!ending_) {
        changed_.wait_for(hold, std::chrono::milliseconds(SHOW_EVERY_MS));
        if (ending_)
            break;
        std::chrono::steady_clock::duration ran = std::chrono::steady_clock::now() - started_;
        if (seconds_ > 0 && ran >= std::chrono::duration<double>(seconds_)) {
            timeUp_ = true;
            stop = true;
        }
        if (terminal_ && ran >= std::chrono::milliseconds(SHOW_AFTER_MS))
            Show(ran);
    }
}

void SearchWatch::Show(std::chrono::steady_clock::duration ran)
{
    size_t of = total.load(), at = std::min(done.load() + 1, of);
    long seconds = (long)std::chrono::duration_cast<std::chrono::seconds>(ran).count();
    // The fullest text that fits, one column short of the width, so that
    // the terminal never wraps it.
    std::string lines = Number((unsigned long long)found.load()) + " lines so far";
    std::string share = of == 0 ? "" : ", " + std::to_string(at * 100 / of) + "% of first words";
    std::string count = of == 0 ? "" : " (" + Number(at) + " of " + Number(of) + ")";
    std::string time = ", " + std::to_string(seconds) + " s";
    const std::string forms[] = {
        TOOL ": " + lines + share + count + time,
        TOOL ": " + lines + share + time,
        lines + share + time,
        lines + share,
        lines,
    };
    int width = std::min(TerminalWidth() - 1, LINE_MOST);
    if (width < 1)
        return;
    std::string text = forms[4];
    for (const std::string &form : forms) {
        if ((int)form.size() <= width) {
            text = form;
            break;
        }
    }
    if ((int)text.size() > width)
        text.resize((size_t)width);
    if (shownWidth == 0)
        signal(SIGINT, OnInterrupt);
    int clear = std::min(std::max((int)shownWidth, (int)text.size()), width);
    std::string line =
        "\r" + text + std::string((size_t)(clear - (int)text.size()), ' ') + "\r" + text;
    ssize_t ignored = write(2, line.data(), line.size());
    (void)ignored;
    shownWidth = clear;
}
