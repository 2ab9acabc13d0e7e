// The two shared walks: lines written in order as found, and ranked.
#include "search/parallel_walk.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <string>

#include "search/phrase_walk.h"
#include "search/worker_pool.h"

#define BLOCKS_PER_WORKER 8  // runs of first words shared out, for each thread
#define BLOCK_BUFFER 65536   // a run's lines kept while earlier runs are written
#define BLOCK_WINDOW 2       // runs walked ahead of the one written, for each thread

namespace search {

namespace {

// The first words of a long phrase search, shared among threads in runs.
// Each run's lines are kept until every earlier run's are written, so the
// output is exactly one thread's. A run whose lines outgrow their buffer
// waits for its turn and then writes the rest itself, so memory stays
// bounded whatever the search finds. When a thread cannot be started or a
// worker runs out of memory, the calling thread walks on alone from the
// first run not wholly written, past the lines of it that were: the same
// lines again.
class ParallelWalk {
public:
    ParallelWalk(const Candidates &c, const AnagramTable &table, const SearchOutput &output)
        : c_(c), table_(table), output_(output)
    {
    }

    bool Run(const PhraseQuery &query, int workers)
    {
        // Kept for walking on alone; its output passes over the lines of a
        // run that its own thread wrote before it failed.
        SearchOutput alone = {SkipWritten, Progress, this};
        PhraseWalk first(c_, table_, alone);
        if (!first.Prepare(query))
            return !first.Stopped();
        firstWords_ = first.FirstWords();
        blocks_.assign(std::min<uint32_t>(firstWords_, (uint32_t)(workers * BLOCKS_PER_WORKER)),
                       Block());
        window_ = (uint32_t)(BLOCK_WINDOW * workers);
        WorkerPool pool;
        for (int k = 0; k < workers; k++) {
            if (!pool.Start([&] { Work(query); })) {
                std::lock_guard<std::mutex> hold(lock_);
                failed_ = true;
                break;
            }
        }

        bool whole = true, failed = false;
        uint32_t b = 0;
        for (; b < blocks_.size() && whole; b++) {
            std::string lines;
            {
                // A run that outgrew its buffer writes itself: its turn came
                // when the run before it was written.
                std::unique_lock<std::mutex> hold(lock_);
                changed_.wait(hold, [&] {
                    int state = blocks_[b].state;
                    return state == BLOCK_DONE || state == BLOCK_FAILED ||
                           (failed_ && state == BLOCK_WAITING);
                });
                if (blocks_[b].state != BLOCK_DONE) {
                    failed = true;
                    break;
                }
                lines.swap(blocks_[b].lines);
                whole = !blocks_[b].stopped;
            }
            if (output_.progress != nullptr)
                output_.progress(output_.context, Start(b), firstWords_);
            whole = whole && WriteLines(&blocks_[b], lines);
            // Once stopped, the next run must not see its turn come: it would
            // write lines past the stop before it saw stop_.
            std::lock_guard<std::mutex> hold(lock_);
            if (whole)
                written_ = b + 1;
            changed_.notify_all();
        }
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
            changed_.notify_all();
        }
        pool.Join();
        if (!failed)
            return whole;
        skip_ = blocks_[b].written;
        return first.Walk(Start(b), firstWords_);
    }

private:
    enum { BLOCK_WAITING, BLOCK_OUTGROWN, BLOCK_DONE, BLOCK_FAILED };

    struct Block {
        std::string lines;  // each ended by a newline
        int state = BLOCK_WAITING;
        bool stopped = false;  // the output said stop while the run wrote itself
        size_t written = 0;    // lines written, by the run's own thread once it was its turn
    };

    // What a thread's walk writes into.
    struct Collector {
        ParallelWalk *walk;
        uint32_t block;
        bool direct;  // the run's turn came: its lines go straight out
        long lines;   // handed on by this thread, for the test seam
    };

    uint32_t Start(uint32_t b) const
    {
        return (uint32_t)((uint64_t)firstWords_ * b / blocks_.size());
    }

    // Writes one line of run `block`; false when the output said stop.
    bool WriteLine(Block *block, const char *text, size_t length)
    {
        if (!output_.line(output_.context, text, length)) {
            block->stopped = true;
            return false;
        }
        block->written++;
        return true;
    }

    // Writes a run's kept lines, each ended by a newline.
    bool WriteLines(Block *block, const std::string &lines)
    {
        for (size_t at = 0; at < lines.size();) {
            size_t end = lines.find('\n', at);
            if (!WriteLine(block, lines.data() + at, end - at))
                return false;
            at = end + 1;
        }
        return true;
    }

    static bool Collect(void *context, const char *text, size_t length)
    {
        Collector *into = static_cast<Collector *>(context);
        ParallelWalk *walk = into->walk;
        if (Faults.workerLines >= 0 && into->lines++ >= Faults.workerLines)
            throw std::bad_alloc();
        Block &block = walk->blocks_[into->block];
        if (into->direct)
            return walk->WriteLine(&block, text, length);
        block.lines.append(text, length);
        block.lines.push_back('\n');
        if (walk->stop_.load(std::memory_order_relaxed))
            return false;
        if (block.lines.size() <= BLOCK_BUFFER)
            return true;
        // Too many lines to keep: wait for this run's turn, then write them.
        std::unique_lock<std::mutex> hold(walk->lock_);
        block.state = BLOCK_OUTGROWN;
        walk->changed_.notify_all();
        walk->changed_.wait(hold, [&] { return walk->stop_ || walk->written_ == into->block; });
        if (walk->stop_)
            return false;
        hold.unlock();
        into->direct = true;
        std::string lines;
        lines.swap(block.lines);
        return walk->WriteLines(&block, lines);
    }

    // The output of the walk alone: the first skip_ lines were written.
    static bool SkipWritten(void *context, const char *text, size_t length)
    {
        ParallelWalk *walk = static_cast<ParallelWalk *>(context);
        if (walk->skip_ > 0) {
            walk->skip_--;
            return true;
        }
        return walk->output_.line(walk->output_.context, text, length);
    }

    static void Progress(void *context, size_t done, size_t total)
    {
        const SearchOutput &output = static_cast<ParallelWalk *>(context)->output_;
        if (output.progress != nullptr)
            output.progress(output.context, done, total);
    }

    void Work(const PhraseQuery &query)
    {
        Collector into = {this, 0, false, 0};
        SearchOutput output = {Collect, nullptr, &into};
        const uint32_t NONE = UINT32_MAX;
        uint32_t b = NONE;  // the run being walked
        try {
            PhraseWalk walk(c_, table_, output);
            walk.Prepare(query);
            for (;;) {
                b = next_.fetch_add(1);
                if (b >= blocks_.size())
                    return;
                {
                    std::unique_lock<std::mutex> hold(lock_);
                    changed_.wait(hold, [&] { return stop_ || b < written_ + window_; });
                    if (stop_)
                        return;
                }
                into.block = b;
                into.direct = false;
                walk.Walk(Start(b), Start(b + 1));
                std::lock_guard<std::mutex> hold(lock_);
                blocks_[b].state = BLOCK_DONE;
                b = NONE;
                changed_.notify_all();
            }
        } catch (const std::bad_alloc &) {
            std::lock_guard<std::mutex> hold(lock_);
            failed_ = true;
            if (b != NONE)
                blocks_[b].state = BLOCK_FAILED;
            changed_.notify_all();
        }
    }

    const Candidates &c_;
    const AnagramTable &table_;
    const SearchOutput &output_;
    uint32_t firstWords_ = 0;
    std::vector<Block> blocks_;
    uint32_t window_ = 0;
    std::mutex lock_;
    std::condition_variable changed_;
    uint32_t written_ = 0;           // runs written, under lock_
    bool failed_ = false;            // a thread did not start or gave up, under lock_
    size_t skip_ = 0;                // lines the walk alone passes over
    std::atomic<uint32_t> next_{0};  // the next run a thread takes
    std::atomic<bool> stop_{false};  // the writer is done, or was stopped
};

// A ranked search's walk, shared among threads by runs of first words: each
// thread ranks its own lines, so no thread waits for another, and the runs'
// numbers order the lines as one thread would have found them. When a
// thread cannot be started or a worker runs out of memory, the threads stop
// and no lines are given: nothing is written before every line is found, so
// the caller walks it all again on its own.
class RankedParallelWalk {
public:
    RankedParallelWalk(const Candidates &c, const AnagramTable &table, const SearchOutput &output)
        : c_(c), table_(table), output_(output)
    {
    }

    // Walks into one RankedLines a thread, in parts, with `workers` threads,
    // and up to `most` once it has run RANKED_GROW_MS with much still to
    // walk; leaves parts empty on a failure.
    void Run(const PhraseQuery &query, int workers, int most,
             std::vector<std::unique_ptr<RankedLines>> *parts)
    {
        SearchOutput quiet = {nullptr, nullptr, nullptr};
        PhraseWalk first(c_, table_, quiet);
        RankedLines firstLines(c_.Count(), query.limit);
        KnownPhrases firstKnown(c_, query);
        RankedSink sink = {&firstLines, &firstKnown};
        first.RankInto(&sink);
        if (!first.Prepare(query)) {
            parts->push_back(std::unique_ptr<RankedLines>(new RankedLines(std::move(firstLines))));
            return;
        }
        firstWords_ = first.FirstWords();
        // A line keeps its run's number in 16 bits.
        blocks_ = std::min<uint32_t>({firstWords_, (uint32_t)(most * BLOCKS_PER_WORKER), 0xFFFFu});
        WorkerPool pool;
        // A worker may fail while the others start: only a start that
        // fails is told here, never a success over a worker's failure.
        for (int k = 0; k < workers && !failed_; k++) {
            if (!Add(query, &pool, parts))
                failed_ = true;
        }
        {
            std::unique_lock<std::mutex> hold(lock_);
            auto began = std::chrono::steady_clock::now();
            bool grown = most <= workers;
            while (finished_ < pool.Size()) {
                changed_.wait_for(hold, std::chrono::milliseconds(grown ? 100 : GrowMs));
                // A long walk with a quarter of it or more still to hand out:
                // the more threads are worth their start. One that will not
                // start leaves the others to it.
                if (!grown &&
                    std::chrono::steady_clock::now() - began >= std::chrono::milliseconds(GrowMs)) {
                    grown = true;
                    hold.unlock();
                    while (pool.Size() < most && !failed_ && next_.load() < blocks_ - blocks_ / 4) {
                        if (!Add(query, &pool, parts))
                            break;
                    }
                    hold.lock();
                    continue;
                }
                if (output_.progress != nullptr) {
                    uint32_t taken = std::min<uint32_t>(next_.load(), blocks_);
                    hold.unlock();
                    output_.progress(output_.context, Start(taken == 0 ? 0 : taken - 1),
                                     firstWords_);
                    hold.lock();
                }
            }
        }
        pool.Join();
        if (failed_)
            parts->clear();
    }

private:
    uint32_t Start(uint32_t b) const { return (uint32_t)((uint64_t)firstWords_ * b / blocks_); }

    // One more thread, with its own lines; false when none would start.
    bool Add(const PhraseQuery &query, WorkerPool *pool,
             std::vector<std::unique_ptr<RankedLines>> *parts)
    {
        parts->push_back(std::unique_ptr<RankedLines>(new RankedLines(c_.Count(), query.limit)));
        RankedLines *into = parts->back().get();
        if (pool->Start([this, &query, into] { Work(query, into); }))
            return true;
        parts->pop_back();
        return false;
    }

    void Work(const PhraseQuery &query, RankedLines *into)
    {
        try {
            SearchOutput quiet = {nullptr, nullptr, nullptr};
            PhraseWalk walk(c_, table_, quiet);
            KnownPhrases known(c_, query);
            RankedSink sink = {into, &known};
            walk.RankInto(&sink);
            walk.Prepare(query);
            while (!failed_.load(std::memory_order_relaxed)) {
                uint32_t b = next_.fetch_add(1);
                if (b >= blocks_)
                    break;
                if (Faults.workerLines >= 0 && (long)into->Count() > Faults.workerLines)
                    throw std::bad_alloc();
                sink.block = (uint16_t)b;
                walk.Walk(Start(b), Start(b + 1));
            }
        } catch (const std::bad_alloc &) {
            failed_ = true;
        }
        std::lock_guard<std::mutex> hold(lock_);
        finished_++;
        changed_.notify_all();
    }

    const Candidates &c_;
    const AnagramTable &table_;
    const SearchOutput &output_;
    uint32_t firstWords_ = 0, blocks_ = 0;
    std::atomic<uint32_t> next_{0};
    std::atomic<bool> failed_{false};  // a thread did not start or gave up
    std::mutex lock_;
    std::condition_variable changed_;
    int finished_ = 0;
};

}  // namespace

bool WalkShared(const Candidates &c, const AnagramTable &table, const SearchOutput &output,
                const PhraseQuery &query, int workers)
{
    return ParallelWalk(c, table, output).Run(query, workers);
}

void WalkRankedShared(const Candidates &c, const AnagramTable &table, const SearchOutput &output,
                      const PhraseQuery &query, int workers, int most,
                      std::vector<std::unique_ptr<RankedLines>> *parts)
{
    RankedParallelWalk(c, table, output).Run(query, workers, most, parts);
}

}  // namespace search
