// Watches a running search from a thread of its own, whatever the search is
// doing: once it has run a second, on a terminal, a progress line kept to
// the terminal's width and cleared at the end (and on Ctrl-C); at the time
// limit, the stop that the search looks at.
#ifndef UNMUDDLE_TOOLS_SOLVE_WATCH_H
#define UNMUDDLE_TOOLS_SOLVE_WATCH_H

#include <stddef.h>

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
    ~SearchWatch() { Finish(); }

    // terminal: whether to show progress (standard error is one);
    // seconds: the time limit, or 0 for none.
    void Start(bool terminal, double seconds);
    // Ends the watching and clears the progress line.
    void Finish();
    // Whether the time limit stopped the search.
    bool TimeUp() const { return timeUp_; }

    std::atomic<bool> stop{false};  // set at the time limit, read by the search
    std::atomic<long> found{0};     // lines so far
    std::atomic<size_t> done{0};    // first words tried
    std::atomic<size_t> total{0};   // of those there are

private:
    void Watch();
    void Show(std::chrono::steady_clock::duration ran);

    std::thread thread_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool ending_ = false;
    bool terminal_ = false;
    bool timeUp_ = false;
    double seconds_ = 0;
    std::chrono::steady_clock::time_point started_;
};

#endif
