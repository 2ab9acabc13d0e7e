// Watches a running search, whatever the search is doing: once it has run a
// second, on a terminal, a progress line kept to the terminal's width and
// cleared at the end (and on Ctrl-C, SIGTERM, SIGHUP or SIGQUIT); at the
// time limit, the stop that the search looks at. On POSIX systems a
// timer's signal does the watching, as a thread would cost a tenth of a
// short search's whole run; on Windows a thread of its own does.
#ifndef UNMUDDLE_TOOLS_SOLVE_WATCH_H
#define UNMUDDLE_TOOLS_SOLVE_WATCH_H

#include <stddef.h>
#ifndef _WIN32
#include <time.h>
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class SearchWatch {
public:
    SearchWatch() = default;
    SearchWatch(const SearchWatch &) = delete;
    SearchWatch &operator=(const SearchWatch &) = delete;
    ~SearchWatch();

    // terminal: whether to show progress (standard error is one);
    // seconds: the time limit, or 0 for none.
    void Start(bool terminal, double seconds);
    // Ends the watching and clears the progress line.
    void Finish();
    // Whether the time limit stopped the search.
    bool TimeUp() const { return timeUp_; }
    // Clears the progress line and draws it no more until the next Start:
    // for answers about to go to the same terminal, which a line drawn
    // between them would break. Safe from any thread.
    void Quiet();

    // Once a watch interval: the time limit, then the progress line. Safe
    // in a signal handler: it takes no lock and asks for no memory.
    void Tick();

    std::atomic<bool> stop{false};  // set at the time limit, read by the search
    std::atomic<long> found{0};     // lines so far
    std::atomic<size_t> done{0};    // first words tried
    std::atomic<size_t> total{0};   // of those there are

private:
    void Show(std::chrono::steady_clock::duration ran);

    void Watch();
#ifndef _WIN32
    // Sets the timer going, making it first; false when it cannot be made.
    bool ArmTimer(long long firstUs, long long everyUs);
    timer_t timer_{};
    bool timerMade_ = false;
#endif

    bool watching_ = false;
    bool timed_ = false;  // the timer watches, not the thread
    bool terminal_ = false;
    std::atomic<bool> timeUp_{false};
    double seconds_ = 0;
    std::chrono::steady_clock::time_point started_;
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool ending_ = false;
};

#endif
