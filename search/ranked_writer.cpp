// The ranked lines written with threads.
#include "search/ranked_writer.h"

#include <condition_variable>
#include <mutex>
#include <new>
#include <string>

#include "search/worker_pool.h"

namespace search {

namespace {

// A ranked search's many lines written with threads: putting each line into
// words (its words found, arranged and spelt out) costs far more than
// writing it, so threads do that in batches, and the calling thread writes
// the batches in order. At most a window of batches waits to be written, so
// memory stays bounded. A batch that no thread has taken, or whose thread
// failed, the caller puts into words itself, so the lines are the same
// whatever fails.
class SharedRankedWrite {
public:
    SharedRankedWrite(const Candidates &c, const PhraseQuery &query,
                      const std::vector<const RankedLines *> &parts,
                      const std::vector<RankedLines::Key> &keys, const SearchOutput &output)
        : c_(c), query_(query), parts_(parts), keys_(keys), output_(output),
          batches_((keys.size() + WRITE_BATCH - 1) / WRITE_BATCH)
    {
    }

    // false when the output stopped it; known is the caller's own.
    bool Run(int workers, KnownPhrases *known)
    {
        window_ = (uint32_t)workers + 2;
        WorkerPool pool;
        // The threads that start, and this one, do it all.
        for (int k = 0; k < workers; k++) {
            if (!pool.Start([this] { Work(); }))
                break;
        }
        RankedWriter writer(c_, query_, known);
        bool going = true;
        for (uint32_t b = 0; b < batches_.size() && going; b++) {
            Batch &batch = batches_[b];
            bool mine = false;
            {
                std::unique_lock<std::mutex> hold(lock_);
                for (;;) {
                    uint32_t free = b;
                    if (batch.state == BATCH_FAILED || next_.compare_exchange_strong(free, b + 1)) {
                        mine = true;
                        break;
                    }
                    if (batch.state == BATCH_DONE)
                        break;
                    waiting_ = true;
                    done_.wait(hold);
                    waiting_ = false;
                }
            }
            if (mine)
                Render(writer, b, nullptr);
            size_t from = 0;
            for (size_t k = 0; k < batch.ends.size() && going; k++) {
                going = RankedWriter::Put(output_, batch.text.data() + from, batch.ends[k] - from,
                                          batch.costs[k]);
                from = batch.ends[k];
            }
            Batch done;
            std::lock_guard<std::mutex> hold(lock_);
            std::swap(batch, done);  // its memory freed
            written_ = b + 1;
            if (ahead_ > 0)  // a wake-up is a system call: only for a thread that waits
                moved_.notify_all();
        }
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
            moved_.notify_all();
        }
        pool.Join();
        return going;
    }

private:
    enum { BATCH_WAITING, BATCH_DONE, BATCH_FAILED };

    struct Batch {
        std::string text;             // the lines, one after another
        std::vector<uint32_t> ends;   // where each ends in text
        std::vector<uint32_t> costs;  // and its cost
        int state = BATCH_WAITING;
    };

    // Puts batch b's lines into words; `lines` counts them for the test seam
    // (null on the calling thread, which must not fail).
    void Render(RankedWriter &writer, uint32_t b, long *lines)
    {
        Batch &batch = batches_[b];
        size_t from = (size_t)b * WRITE_BATCH, to = std::min(keys_.size(), from + WRITE_BATCH);
        batch.ends.reserve(to - from);
        batch.costs.reserve(to - from);
        char line[LINE_SIZE + TEXT_PADDING];
        for (size_t k = from; k < to; k++) {
            if (lines != nullptr && Faults.workerLines >= 0 && (*lines)++ >= Faults.workerLines)
                throw std::bad_alloc();
            uint32_t cost;
            size_t size = writer.Render(parts_, keys_, k, line, &cost);
            batch.text.append(line, size);
            batch.ends.push_back((uint32_t)batch.text.size());
            batch.costs.push_back(cost);
        }
    }

    void Work()
    {
        const uint32_t NONE = UINT32_MAX;
        uint32_t b = NONE;  // the batch being put into words
        long lines = 0;
        try {
            KnownPhrases known(c_, query_);
            RankedWriter writer(c_, query_, &known);
            for (;;) {
                b = next_.fetch_add(1);
                if (b >= batches_.size())
                    return;
                {
                    std::unique_lock<std::mutex> hold(lock_);
                    ahead_++;
                    moved_.wait(hold, [&] { return stop_ || b < written_ + window_; });
                    ahead_--;
                    if (stop_)
                        return;
                }
                Render(writer, b, &lines);
                std::lock_guard<std::mutex> hold(lock_);
                batches_[b].state = BATCH_DONE;
                b = NONE;
                if (waiting_)
                    done_.notify_one();
            }
        } catch (const std::bad_alloc &) {
            std::lock_guard<std::mutex> hold(lock_);
            if (b != NONE) {
                Batch failed;
                std::swap(batches_[b], failed);  // begun again by the caller
                batches_[b].state = BATCH_FAILED;
            }
            if (waiting_)
                done_.notify_one();
        }
    }

    const Candidates &c_;
    const PhraseQuery &query_;
    const std::vector<const RankedLines *> &parts_;
    const std::vector<RankedLines::Key> &keys_;
    const SearchOutput &output_;
    std::vector<Batch> batches_;
    uint32_t window_ = 0;
    std::mutex lock_;
    std::condition_variable done_;   // a batch is ready or failed, for the caller
    std::condition_variable moved_;  // the window moved on, for the threads
    // Under lock_: batches written, whether the caller waits for one, the
    // threads that wait for the window, and whether the writing is over.
    uint32_t written_ = 0;
    bool waiting_ = false;
    int ahead_ = 0;
    bool stop_ = false;
    std::atomic<uint32_t> next_{0};  // the next batch a thread takes
};

}  // namespace

bool WriteRankedShared(const Candidates &c, const PhraseQuery &query,
                       const std::vector<const RankedLines *> &parts,
                       const std::vector<RankedLines::Key> &keys, const SearchOutput &output,
                       int workers, KnownPhrases *known)
{
    return SharedRankedWrite(c, query, parts, keys, output).Run(workers, known);
}

size_t RankedWriter::Render(const std::vector<const RankedLines *> &parts,
                            const std::vector<RankedLines::Key> &keys, size_t k, char *line,
                            uint32_t *cost)
{
    if (k + PREFETCH_LINES < keys.size())
        parts[keys[k + PREFETCH_LINES].part]->Prefetch(keys[k + PREFETCH_LINES]);
    const RankedLines &part = *parts[keys[k].part];
    uint32_t words[SEARCH_MAX_LETTERS + 1];
    *cost = part.Cost(keys[k]);
    int n = part.Words(keys[k], words, SEARCH_MAX_LETTERS + 1);
    ArrangeLine(c_, pattern_, known_, words, n, *cost);
    return RenderLine(c_, words, n, given_, blanks_, line);
}

bool RankedWriter::Write(const std::vector<const RankedLines *> &parts,
                         const std::vector<RankedLines::Key> &keys, const SearchOutput &output)
{
    char line[LINE_SIZE + TEXT_PADDING];
    for (size_t k = 0; k < keys.size(); k++) {
        uint32_t cost;
        size_t size = Render(parts, keys, k, line, &cost);
        if (!Put(output, line, size, cost))
            return false;
    }
    return true;
}

}  // namespace search
