// The search's watcher: five times a second, from a timer's signal (or, on
// Windows and where no timer can be made, a thread).
#include "tools/solve/watch.h"
#include "tools/ending_signals.h"
#include "tools/solve/tool.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/ioctl.h>
#include <time.h>
#endif

#include <algorithm>

#define SHOW_AFTER_MS 1000  // a search this long shows its progress
#define SHOW_EVERY_MS 200   // and refreshes it this often
#define LINE_MOST 200       // columns of a progress line, at most
#define PIECE_MOST 64       // bytes of one part of it, at most

namespace {

// The line shown and its drawing, for the handlers of the signals that end
// the program to clear it: global, as a signal handler can reach nothing
// else. Quiet, a tick's drawing and those handlers each raise their own
// flag and then look at the other's, so that nothing clears or writes past
// a line while it is drawn, and none is drawn once quiet.
volatile sig_atomic_t shownWidth = 0;
std::atomic<bool> quiet{false};
std::atomic<bool> drawing{false};

// The signals that end the program at once (ENDING_SIGNALS) leave a
// terminal as it was: their handler clears the line first. Those ignored
// (nohup, a background job) stay ignored.
#define ENDING_COUNT (sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0])
volatile sig_atomic_t caught = 0;  // a bit for each of ENDING_SIGNALS[] caught

void ClearLine(int width)
{
    char blank[LINE_MOST + 2];
    blank[0] = '\r';
    memset(blank + 1, ' ', (size_t)width);
    blank[width + 1] = '\r';
    ssize_t ignored = write(2, blank, (size_t)width + 2);
    (void)ignored;
}

// Waits out a drawing on another thread: each thread that draws has the
// ending signals held off while it does (OnTick's mask, Watch), so the
// wait is never for the thread it runs on.
void WaitForDrawing()
{
    while (drawing.load())
        ;
}

void OnEnding(int signal)
{
    quiet = true;
    WaitForDrawing();
    if (shownWidth > 0)
        ClearLine(shownWidth);
    ::signal(signal, SIG_DFL);
    raise(signal);  // delivered once this returns, to end as the signal would have
}

// Catches the ending signals not ignored; async-signal-safe, as the first
// line is drawn in a signal handler.
void CatchEnding()
{
    for (size_t k = 0; k < ENDING_COUNT; k++) {
#ifdef _WIN32
        if (signal(ENDING_SIGNALS[k], OnEnding) == SIG_IGN)
            signal(ENDING_SIGNALS[k], SIG_IGN);
        else
            caught |= 1 << k;
#else
        struct sigaction was;
        if (sigaction(ENDING_SIGNALS[k], nullptr, &was) != 0 || was.sa_handler == SIG_IGN)
            continue;
        struct sigaction action;
        memset(&action, 0, sizeof action);
        action.sa_handler = OnEnding;
        sigemptyset(&action.sa_mask);
        for (int other : ENDING_SIGNALS)
            sigaddset(&action.sa_mask, other);  // one clear, and the first signal's status
        if (sigaction(ENDING_SIGNALS[k], &action, nullptr) == 0)
            caught |= 1 << k;
#endif
    }
}

// Back to the default: the program sets no handler of its own for them.
void ReleaseEnding()
{
    for (size_t k = 0; k < ENDING_COUNT; k++) {
        if (caught & (1 << k))
            signal(ENDING_SIGNALS[k], SIG_DFL);
    }
    caught = 0;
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

// A part of the progress line, made in place: the line is made in a
// signal handler.
struct Piece {
    char text[PIECE_MOST];
    size_t size = 0;

    void Add(const char *s)
    {
        while (*s != '\0' && size < sizeof text)
            text[size++] = *s++;
    }

    // n, with thousands' commas when asked.
    void Add(unsigned long long n, bool commas)
    {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = (char)('0' + n % 10);
            n /= 10;
        } while (n != 0);
        for (int k = count - 1; k >= 0 && size < sizeof text; k--) {
            text[size++] = digits[k];
            if (commas && k > 0 && k % 3 == 0 && size < sizeof text)
                text[size++] = ',';
        }
    }
};

#ifndef _WIN32
// The watch the timer's signal is for: global, as its handler can reach
// nothing else.
std::atomic<SearchWatch *> ticking{nullptr};

void OnTick(int)
{
    int saved = errno;
    if (SearchWatch *watch = ticking.load())
        watch->Tick();
    errno = saved;
}

struct timespec Span(long long us)
{
    struct timespec span;
    span.tv_sec = (time_t)(us / 1000000);
    span.tv_nsec = (long)(us % 1000000) * 1000;
    return span;
}
#endif

}  // namespace

#ifndef _WIN32
// The watch's timer, made at the first search that needs it, for the
// thread that made it (every search starts on the same one). A timer of
// its own, with a real-time signal, leaves alone an alarm that a caller
// set before starting the program (a watchdog, say).
bool SearchWatch::ArmTimer(long long firstUs, long long everyUs)
{
    if (!timerMade_) {
        struct sigaction action;
        memset(&action, 0, sizeof action);
        action.sa_handler = OnTick;  // it stays: between searches it does nothing
        sigemptyset(&action.sa_mask);
        for (int signal : ENDING_SIGNALS)
            sigaddset(&action.sa_mask, signal);  // they clear the line after it is written
        action.sa_flags = SA_RESTART;
        struct sigevent event;
        memset(&event, 0, sizeof event);
        event.sigev_signo = SIGRTMIN;
#ifdef __linux__
        // To this thread alone: a signal for the process may land on any
        // search worker, and two workers' ticks would then race on the
        // line shown.
        event.sigev_notify = SIGEV_THREAD_ID;
        event._sigev_un._tid = gettid();  // glibc names it no other way
#else
        event.sigev_notify = SIGEV_SIGNAL;
#endif
        timerMade_ = sigaction(SIGRTMIN, &action, nullptr) == 0 &&
                     timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
        if (!timerMade_)
            return false;
    }
    struct itimerspec when;
    when.it_value = Span(firstUs);
    when.it_interval = Span(everyUs);
    return timer_settime(timer_, 0, &when, nullptr) == 0;
}
#endif

SearchWatch::~SearchWatch()
{
    Finish();
#ifndef _WIN32
    if (timerMade_)
        timer_delete(timer_);
#endif
}

void SearchWatch::Start(bool terminal, double seconds)
{
    Finish();
    stop = false;
    found = 0;
    done = 0;
    total = 0;
    timeUp_ = false;
    quiet = false;
    terminal_ = terminal;
    seconds_ = seconds;
    if (!terminal_ && seconds_ <= 0)
        return;
    watching_ = true;
    started_ = std::chrono::steady_clock::now();
#ifndef _WIN32
    // The first tick at the limit or when the line is due, whichever comes
    // first (never 0 µs, which would not start the timer).
    double first = terminal_ ? SHOW_AFTER_MS / 1000.0 : seconds_;
    if (seconds_ > 0 && seconds_ < first)
        first = seconds_;
    ticking = this;
    timed_ = ArmTimer(std::max(1LL, (long long)(first * 1e6)), SHOW_EVERY_MS * 1000LL);
    if (timed_)
        return;
    ticking = nullptr;
#endif
    ending_ = false;
    thread_ = std::thread([this] { Watch(); });
}

void SearchWatch::Finish()
{
    if (!watching_)
        return;
    watching_ = false;
#ifndef _WIN32
    if (timed_) {
        ArmTimer(0, 0);  // a tick still on its way finds no watch, and does nothing
        ticking = nullptr;
        timed_ = false;
    }
#endif
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            ending_ = true;
            changed_.notify_all();
        }
        thread_.join();
    }
    if (shownWidth > 0) {
        ClearLine(shownWidth);
        shownWidth = 0;
    }
    ReleaseEnding();
}

void SearchWatch::Quiet()
{
    if (quiet.exchange(true))
        return;
    WaitForDrawing();
    if (shownWidth > 0) {
        ClearLine(shownWidth);
        shownWidth = 0;
    }
}

void SearchWatch::Watch()
{
#ifndef _WIN32
    // Its drawing is then never cut into by an ending signal's handler,
    // which waits for the drawing to end.
    sigset_t held;
    sigemptyset(&held);
    for (int signal : ENDING_SIGNALS)
        sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, nullptr);
#endif
    std::unique_lock<std::mutex> hold(lock_);
    while (!ending_) {
        changed_.wait_for(hold, std::chrono::milliseconds(SHOW_EVERY_MS));
        if (!ending_)
            Tick();
    }
}

void SearchWatch::Tick()
{
    std::chrono::steady_clock::duration ran = std::chrono::steady_clock::now() - started_;
    if (seconds_ > 0 && ran >= std::chrono::duration<double>(seconds_)) {
        timeUp_ = true;
        stop = true;
    }
    if (!terminal_ || ran < std::chrono::milliseconds(SHOW_AFTER_MS))
        return;
    drawing = true;
    if (!quiet)
        Show(ran);
    drawing = false;
}

void SearchWatch::Show(std::chrono::steady_clock::duration ran)
{
    size_t of = total.load(), at = std::min(done.load() + 1, of);
    long seconds = (long)std::chrono::duration_cast<std::chrono::seconds>(ran).count();
    Piece tool, lines, share, count, time;
    tool.Add(TOOL ": ");
    lines.Add((unsigned long long)std::max(0L, found.load()), true);
    lines.Add(" lines so far");
    if (of != 0) {
        share.Add(", ");
        share.Add(at * 100 / of, false);
        share.Add("% of first words");
        count.Add(" (");
        count.Add(at, true);
        count.Add(" of ");
        count.Add(of, true);
        count.Add(")");
    }
    time.Add(", ");
    time.Add((unsigned long long)seconds, false);
    time.Add(" s");
    // The fullest text that fits, one column short of the width, so that
    // the terminal never wraps it.
    const Piece *forms[][5] = {
        {&tool, &lines, &share, &count, &time},
        {&tool, &lines, &share, &time},
        {&lines, &share, &time},
        {&lines, &share},
        {&lines},
    };
    int width = std::min(TerminalWidth() - 1, LINE_MOST);
    if (width < 1)
        return;
    const Piece *const *chosen = forms[4];
    for (const Piece *const *form : forms) {
        size_t size = 0;
        for (int k = 0; k < 5 && form[k] != nullptr; k++)
            size += form[k]->size;
        if ((int)size <= width) {
            chosen = form;
            break;
        }
    }
    char text[LINE_MOST];
    size_t size = 0;
    for (int k = 0; k < 5 && chosen[k] != nullptr; k++) {
        size_t n = std::min(chosen[k]->size, (size_t)width - size);
        memcpy(text + size, chosen[k]->text, n);
        size += n;
    }
    if (caught == 0)
        CatchEnding();
    // Written once, blanked past its end, then once more, so that the
    // cursor rests at its end.
    int clear = std::min(std::max((int)shownWidth, (int)size), width);
    char line[2 * LINE_MOST + 2];
    size_t used = 0;
    line[used++] = '\r';
    memcpy(line + used, text, size);
    used += size;
    memset(line + used, ' ', (size_t)clear - size);
    used += (size_t)clear - size;
    line[used++] = '\r';
    memcpy(line + used, text, size);
    used += size;
    ssize_t ignored = write(2, line, used);
    (void)ignored;
    shownWidth = clear;
}
