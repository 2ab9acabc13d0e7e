// The costs of words and the known phrases, read from the bundled files.
#include "search/ranking.h"

#include <math.h>
#include <string.h>

#include <string>
#include <unordered_map>

#include "search/little_endian.h"

// Writes and reads the weights format, and answers two lookups on it and its companion files: the
// costs of words and the phrases of a set of letters. Costs tries the searched list's own counts,
// then the weights by line number, then by spelling through the bundled list; the last two need
// the list's size and checksum to match the weights' header. Bundled data is read on first use, so
// Load must come before the first lookup. FromText fills the same members directly, and with no
// folder set the lazy readers return early and leave them as they are.
#define WEIGHTS_MAGIC "UMWEIGHT"
#define WEIGHTS_VERSION 1
#define WEIGHTS_HEADER 56  // magic 8, version 4, lines 4, list size 8, checksum 32
#define CHECKSUM_BLOCK 16

bool ListChecksum::operator==(const ListChecksum &other) const
{
    return memcmp(sum, other.sum, sizeof sum) == 0;
}

ListChecksum ChecksumOf(const char *text, size_t size)
{
    // Fletcher's sums over 16-byte blocks in two 64-bit lanes: the second
    // sum weighs each block by its place, so moved lines change it too.
    uint64_t s1[2] = {0, 0}, s2[2] = {0, 0};
    size_t whole = size - size % CHECKSUM_BLOCK;
#if defined(SEARCH_SSE2)
    __m128i a = _mm_setzero_si128(), b = _mm_setzero_si128();
    for (size_t at = 0; at < whole; at += CHECKSUM_BLOCK) {
        a = _mm_add_epi64(a, _mm_loadu_si128((const __m128i *)(text + at)));
        // b takes a after this block was added, so an earlier block is counted more often: blocks
        // x, y give x+y and 2x+y, while y, x give x+y and 2y+x. The portable loop below must keep
        // this order to give the same sums.
        b = _mm_add_epi64(b, a);
    }
    _mm_storeu_si128((__m128i *)s1, a);
    _mm_storeu_si128((__m128i *)s2, b);
#else
    for (size_t at = 0; at < whole; at += CHECKSUM_BLOCK) {
        for (int lane = 0; lane < 2; lane++) {
            s1[lane] += ReadLittle((const unsigned char *)text + at + 8 * lane, 8);
            s2[lane] += s1[lane];
        }
    }
#endif
    if (whole < size) {
        unsigned char tail[CHECKSUM_BLOCK];
        // The last partial block is filled up with newlines, so a text with and without its final
        // newline can give the same sums here; mixing the size into the result tells them apart.
        memset(tail, '\n', sizeof tail);
        memcpy(tail, text + whole, size - whole);
        for (int lane = 0; lane < 2; lane++) {
            s1[lane] += ReadLittle(tail + 8 * lane, 8);
            s2[lane] += s1[lane];
        }
    }
    ListChecksum out = {{s1[0], s1[1], s2[0] ^ (uint64_t)size, s2[1]}};
    return out;
}

// The file is the 56-byte header and one byte a line, so three costs make 59 bytes. The field
// order and widths must stay in step with ReadHeader and WeightsMatch.
std::string WeightsFile(const char *list, size_t listSize, const std::vector<uint16_t> &costs)
{
    std::string out(WEIGHTS_MAGIC);
    PutLittle(&out, WEIGHTS_VERSION, 4);
    PutLittle(&out, costs.size(), 4);
    PutLittle(&out, listSize, 8);
    ListChecksum sum = ChecksumOf(list, listSize);
    for (uint64_t part : sum.sum)
        PutLittle(&out, part, 8);
    for (uint16_t cost : costs)
        out.push_back((char)(cost > 255 ? 255 : cost));
    return out;
}

namespace {

// Takes the header of a weights file; false (and why) when it is not one.
bool ReadHeader(const WordList &file, uint32_t *lines, uint64_t *listSize, ListChecksum *sum,
                std::string *why)
{
    const unsigned char *p = (const unsigned char *)file.text;
    if (file.size < WEIGHTS_HEADER || memcmp(p, WEIGHTS_MAGIC, 8) != 0) {
        *why = "not a weights file";
        return false;
    }
    if (ReadLittle(p + 8, 4) != WEIGHTS_VERSION) {
        *why = "a weights file of another version";
        return false;
    }
    *lines = (uint32_t)ReadLittle(p + 12, 4);
    // Exactly one byte must follow the header for each line. Any line number below *lines is then
    // a valid index into the costs. The size check above keeps this subtraction from wrapping.
    if (file.size - WEIGHTS_HEADER != *lines) {
        *why = "its length is not that of its costs";
        return false;
    }
    *listSize = ReadLittle(p + 16, 8);
    for (int k = 0; k < 4; k++)
        sum->sum[k] = ReadLittle(p + 24 + 8 * k, 8);
    return true;
}

}  // namespace

void Ranking::Load(RankingFolder folder, RankingNote note)
{
    folder_ = folder;
    note_ = note;
}

const std::string &Ranking::Folder() const
{
    Ranking *self = const_cast<Ranking *>(this);
    // Folder is reached from several lazy readers, and the folder is asked for only once. A null
    // folder_ leaves dir_ empty, which the readers take as nothing to read.
    std::call_once(dirFound_, [self] {
        if (self->folder_ != nullptr)
            self->dir_ = self->folder_();
    });
    return dir_;
}

void Ranking::ReadWeights()
{
    if (Folder().empty())
        return;
    std::string error;
    std::string weights = dir_ + "/" WEIGHTS_NAME;
    if (!LoadWordList(weights.c_str(), &weightsFile_, &error)) {
        note_("no word weights (" + weights + ": " + error + ")");
        return;
    }
    uint32_t lines;
    uint64_t size;
    ListChecksum sum;
    if (!ReadHeader(weightsFile_, &lines, &size, &sum, &error)) {
        note_(weights + " is damaged: " + error);
        return;
    }
    // Set only once the header is accepted, so a non-null costs_ also tells WeightsMatch that the
    // header's bytes can be read. It points into weightsFile_'s text and is good only while that
    // stays.
    costs_ = (const uint8_t *)weightsFile_.text + WEIGHTS_HEADER;
    lines_ = lines;
}

void Ranking::ReadPhrases()
{
    if (Folder().empty())
        return;
    std::string error;
    std::string phrases = dir_ + "/" PHRASES_NAME;
    if (!LoadWordList(phrases.c_str(), &phrases_, &error))
        note_("no known phrases (" + phrases + ": " + error + ")");
}

void Ranking::FromText(const std::string &bundledList, const std::string &weights,
                       const std::string &phrases)
{
    WordListFromText(bundledList, &bundled_);
    WordListFromText(weights, &weightsFile_);
    WordListFromText(phrases, &phrases_);
    uint32_t lines;
    uint64_t size;
    ListChecksum sum;
    std::string why;
    // Cleared first, so that weights whose header is refused leave no pointer into an earlier
    // text.
    costs_ = nullptr;
    if (ReadHeader(weightsFile_, &lines, &size, &sum, &why)) {
        costs_ = (const uint8_t *)weightsFile_.text + WEIGHTS_HEADER;
        lines_ = lines;
    }
}

bool Ranking::WeightsBelongTo(const WordList &list) const
{
    // An index keeps its text's size and checksum.
    if (list.indexed) {
        ListChecksum sum;
        memcpy(sum.sum, list.index.sourceSum, sizeof sum.sum);
        return WeightsMatch(list.index.sourceSize, sum);
    }
    // costs_ is tested first to spare a pass over the whole list when there are no weights to
    // compare it with.
    return costs_ != nullptr && WeightsMatch(list.size, ChecksumOf(list.text, list.size));
}

bool Ranking::WeightsMatch(uint64_t size, const ListChecksum &sum) const
{
    const unsigned char *p = (const unsigned char *)weightsFile_.text;
    if (costs_ == nullptr || ReadLittle(p + 16, 8) != size)
        return false;
    for (int k = 0; k < 4; k++) {
        if (sum.sum[k] != ReadLittle(p + 24 + 8 * k, 8))
            return false;
    }
    return true;
}

void Ranking::Costs(const WordList &list, const WordCounts &counts, size_t n,
                    const char *const *text, const uint8_t *length, const uint32_t *line,
                    const double *frequency, uint16_t *out) const
{
    // Each early return below leaves words it found no cost for at this value.
    for (size_t k = 0; k < n; k++)
        out[k] = RANK_UNKNOWN_COST;
    if (counts.counted > 0) {
        // The list's own counts: a word's share of them all.
        for (size_t k = 0; k < n; k++) {
            // A word without a count stays unknown, which also keeps zero out of the division.
            if (frequency[k] <= 0)
                continue;
            double bits = log2(counts.total / frequency[k]);
            // A word with 1 of 8 uses has 3 bits and costs 24. A word with all the uses would cost
            // 0 and is raised to 1; the rarest are held to 512, still cheaper than an unknown
            // word's 520.
            long cost = lround(8 * bits);
            out[k] = (uint16_t)(cost < 1                       ? 1
                                : cost > RANK_UNKNOWN_COST - 8 ? RANK_UNKNOWN_COST - 8
                                                               : cost);
        }
        return;
    }
    if (n == 0)
        return;  // nothing to read the weights for
    Ranking *self = const_cast<Ranking *>(this);
    std::call_once(weightsRead_, [self] { self->ReadWeights(); });
    if (costs_ == nullptr)
        return;
    if (WeightsBelongTo(list)) {
        for (size_t k = 0; k < n; k++) {
            // A zero byte means that no weight is known for the line, so it must not be taken as
            // the cheapest cost.
            if (line[k] < lines_ && costs_[line[k]] != 0)
                out[k] = costs_[line[k]];
        }
        return;
    }
    // Another list: its words are looked up in the bundled one, if that is
    // still the list the weights were made from.
    if (!bundledChecked_) {
        self->bundledChecked_ = true;
        std::string error;
        std::string path = Folder() + "/" BUNDLED_LIST_NAME;
        if (!dir_.empty() && !LoadWordList(path.c_str(), &self->bundled_, &error))
            self->bundled_.size = 0;
        // Costs are taken by line number in this list, so any other list would give words the
        // costs of different ones. Size 0 marks it as unusable for later calls too.
        if (!WeightsBelongTo(bundled_))
            self->bundled_.size = 0;
    }
    if (bundled_.size == 0)
        return;
    // From a word in lower case to its places in the caller's arrays, so one scan of the bundled
    // list serves all n words. Setting bit 0x20 folds the case of ASCII letters.
    std::unordered_map<std::string, std::vector<size_t>> wanted;
    bool lengthOk[WORD_LENGTH_CAP + 1] = {};
    for (size_t k = 0; k < n; k++) {
        std::string key(text[k], length[k]);
        for (char &ch : key)
            ch = (char)(ch | 0x20);
        wanted[key].push_back(k);
        // Only lengths that were asked for are scanned. A length must not exceed WORD_LENGTH_CAP,
        // the last index here.
        lengthOk[length[k]] = true;
    }
    std::string key;
    ScanWords(bundled_, lengthOk, [&](const WordChunk &chunk) {
        for (int m = 0; m < chunk.count; m++) {
            key.assign(bundled_.text + chunk.start[m], chunk.length[m]);
            for (char &ch : key)
                ch = (char)(ch | 0x20);
            auto found = wanted.find(key);
            uint32_t at = chunk.line[m];
            if (found == wanted.end() || at >= lines_ || costs_[at] == 0)
                continue;
            // A word that the bundled list holds twice, say in two cases at 90 and 60, gets the
            // lower cost, 60, whichever line comes first.
            for (size_t k : found->second)
                out[k] = costs_[at] < out[k] ? costs_[at] : out[k];
        }
    });
}

void Ranking::Phrases(const char *key, size_t n, std::vector<std::string> *out) const
{
    out->clear();
    Ranking *self = const_cast<Ranking *>(this);
    std::call_once(phrasesRead_, [self] { self->ReadPhrases(); });
    const char *text = phrases_.text;
    size_t size = phrases_.size;
    if (size == 0)
        return;
    std::string target(key, n);
    // The tab ends the key, so "act" does not match a line for "acts".
    target.push_back('\t');
    // The first line not below target: lo is always a line's start.
    auto lineStart = [&](size_t at) {
        while (at > 0 && text[at - 1] != '\n')
            at--;
        return at;
    };
    auto below = [&](size_t at) {
        size_t end = at;
        while (end < size && text[end] != '\n')
            end++;
        size_t m = end - at < target.size() ? end - at : target.size();
        int order = memcmp(text + at, target.data(), m);
        // When the compared bytes are equal, only a line shorter than target is below it; a line
        // that begins with target is not.
        return order != 0 ? order < 0 : end - at < target.size();
    };
    size_t lo = 0, hi = size;  // the answer's line starts in [lo, hi]
    // For "abc" in "ab<TAB>x", "abc<TAB>y" (line starts 0 and 5, size 11): mid 5 is not below, so
    // hi is 5; then 2 goes back to line start 0, which is below, so lo moves past that line to 5
    // and the search ends.
    while (lo < hi) {
        size_t mid = lineStart(lo + (hi - lo) / 2);
        if (mid < lo)
            mid = lo;
        if (below(mid)) {
            size_t next = mid;
            while (next < size && text[next] != '\n')
                next++;
            lo = next < size ? next + 1 : size;
        } else if (mid == lo) {
            // The line at lo is itself not below target, so it is the answer; setting hi to it
            // would change nothing further.
            break;
        } else {
            hi = mid;
        }
    }
    for (size_t at = lo; at < size;) {
        size_t end = at;
        while (end < size && text[end] != '\n')
            end++;
        // Lines of one key stand together in the sorted file, so the first line of another key
        // ends the run. So does a line with nothing after its tab.
        if (end - at <= target.size() || memcmp(text + at, target.data(), target.size()) != 0)
            break;
        out->emplace_back(text + at + target.size(), end - at - target.size());
        // Past a last line without a newline this is size + 1, which the loop's condition ends on.
        at = end + 1;
    }
}
