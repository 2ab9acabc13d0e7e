// The word pairs file: written by unmuddle-mkpairs, read in place.
#include "search/word_pairs.h"

#include <string.h>

#include <algorithm>

#include "search/little_endian.h"

#define PAIRS_MAGIC "UMWPAIRS"
#define PAIRS_VERSION 1
#define PAIRS_HEADER 64  // magic 8, version 4, lines 4, list size 8, checksum 32, pairs 4, 0 4

namespace {

int ToByte(int score)
{
    return score < -127 ? -127 : score > 127 ? 127 : score;
}

int FromByte(unsigned char byte)
{
    return (int)(signed char)byte;
}

// The size and checksum that a compiled file for this list records.
void IdentityOf(const WordList &list, uint64_t *size, ListChecksum *sum)
{
    if (list.indexed) {  // an index keeps its text's
        *size = list.index.sourceSize;
        memcpy(sum->sum, list.index.sourceSum, sizeof sum->sum);
    } else {
        *size = list.size;
        *sum = ChecksumOf(list.text, list.size);
    }
}

}  // namespace

std::string PairsFile(const char *list, size_t listSize, const std::vector<int> &backoff,
                      std::vector<WordPair> pairs)
{
    std::sort(pairs.begin(), pairs.end(), [](const WordPair &a, const WordPair &b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    uint32_t lines = (uint32_t)backoff.size();
    std::string out(PAIRS_MAGIC);
    PutLittle(&out, PAIRS_VERSION, 4);
    PutLittle(&out, lines, 4);
    PutLittle(&out, listSize, 8);
    ListChecksum sum = ChecksumOf(list, listSize);
    for (uint64_t part : sum.sum)
        PutLittle(&out, part, 8);
    PutLittle(&out, pairs.size(), 4);
    PutLittle(&out, 0, 4);
    size_t at = 0;
    for (uint32_t line = 0; line <= lines; line++) {
        while (at < pairs.size() && pairs[at].first < line)
            at++;
        PutLittle(&out, at, 4);
    }
    for (int b : backoff)
        out.push_back((char)(b == PAIR_NONE ? PAIR_BYTE_UNKNOWN : ToByte(b)));
    for (const WordPair &pair : pairs)
        PutLittle(&out, pair.second, 2);
    for (const WordPair &pair : pairs)
        out.push_back((char)ToByte(pair.score));
    return out;
}

bool WordPairs::Load(const std::string &path, const WordList &list, RankingNote note)
{
    std::string error;
    file_.Reset();
    starts_ = nullptr;
    if (!LoadWordList(path.c_str(), &file_, &error)) {
        note("no word pairs (" + path + ": " + error + ")");
        return false;
    }
    bool otherList = false;
    if (!Take(list, &error, &otherList)) {
        if (!otherList)
            note(path + " is damaged: " + error);
        return false;
    }
    return true;
}

bool WordPairs::FromBytes(const std::string &bytes, const WordList &list, std::string *why)
{
    file_.Reset();
    starts_ = nullptr;
    WordListFromText(bytes, &file_);
    bool otherList = false;
    return Take(list, why, &otherList);
}

bool WordPairs::Take(const WordList &list, std::string *why, bool *otherList)
{
    const unsigned char *p = (const unsigned char *)file_.text;
    if (file_.size < PAIRS_HEADER || memcmp(p, PAIRS_MAGIC, 8) != 0) {
        *why = "not a word pairs file";
        return false;
    }
    if (ReadLittle(p + 8, 4) != PAIRS_VERSION) {
        *why = "a word pairs file of another version";
        return false;
    }
    uint64_t lines = ReadLittle(p + 12, 4), pairs = ReadLittle(p + 56, 4);
    if (file_.size != PAIRS_HEADER + 4 * (lines + 1) + lines + 3 * pairs) {
        *why = "its length is not that of its pairs";
        return false;
    }
    const unsigned char *starts = p + PAIRS_HEADER;
    const unsigned char *seconds = starts + 4 * (lines + 1) + lines;
    // Checked once, whole, so that a lookup can trust every offset and line.
    for (uint64_t line = 0; line <= lines; line++) {
        uint64_t start = ReadLittle(starts + 4 * line, 4);
        uint64_t before = line == 0 ? 0 : ReadLittle(starts + 4 * line - 4, 4);
        if (start < before || start > pairs || (line == lines && start != pairs)) {
            *why = "its pairs' offsets are out of order";
            return false;
        }
        for (uint64_t k = before; k < start; k++) {
            uint64_t second = ReadLittle(seconds + 2 * k, 2);
            if (second >= lines || (k > before && second <= ReadLittle(seconds + 2 * k - 2, 2))) {
                *why = "its pairs are out of order";
                return false;
            }
        }
    }
    uint64_t size;
    ListChecksum sum;
    IdentityOf(list, &size, &sum);
    bool same = ReadLittle(p + 16, 8) == size;
    for (int k = 0; k < 4; k++)
        same = same && ReadLittle(p + 24 + 8 * k, 8) == sum.sum[k];
    if (!same) {
        *otherList = true;
        *why = "made for another word list";
        return false;
    }
    starts_ = starts;
    backoffs_ = starts + 4 * (lines + 1);
    seconds_ = seconds;
    scores_ = seconds + 2 * pairs;
    lines_ = (uint32_t)lines;
    pairs_ = (uint32_t)pairs;
    return true;
}

int WordPairs::PairScore(uint32_t firstLine, uint32_t secondLine) const
{
    if (starts_ == nullptr || firstLine >= lines_ || secondLine >= lines_)
        return PAIR_NONE;
    uint32_t lo = (uint32_t)ReadLittle(starts_ + 4 * firstLine, 4);
    uint32_t hi = (uint32_t)ReadLittle(starts_ + 4 * firstLine + 4, 4);
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        uint32_t second = (uint32_t)ReadLittle(seconds_ + 2 * mid, 2);
        if (second == secondLine)
            return FromByte(scores_[mid]);
        if (second < secondLine)
            lo = mid + 1;
        else
            hi = mid;
    }
    return PAIR_NONE;
}

int WordPairs::Backoff(uint32_t firstLine) const
{
    if (starts_ == nullptr || firstLine >= lines_)
        return PAIR_NONE;
    int b = FromByte(backoffs_[firstLine]);
    return b == PAIR_BYTE_UNKNOWN ? PAIR_NONE : b;
}
