#include "search/dead_ends.h"

#include <gtest/gtest.h>

namespace {

using search::Counts;
using search::DeadEnds;

Counts LettersOf(const char *text)
{
    Counts counts;
    memset(&counts, 0, sizeof counts);
    for (const char *p = text; *p != '\0'; p++)
        counts.n[*p - 'a']++;
    return counts;
}

TEST(DeadEnds, HoldALeftSetOnlyForItsLevelItsBlanksAndCandidatesNoEarlier)
{
    DeadEnds dead;
    Counts left = LettersOf("eilnst"), other = LettersOf("eilnsu");
    uint64_t hash = search::HashOf(left);
    EXPECT_FALSE(dead.Holds(left, 0, 1, hash, 5));
    dead.Add(left, 0, 1, hash, 5);
    EXPECT_TRUE(dead.Holds(left, 0, 1, hash, 5));
    EXPECT_TRUE(dead.Holds(left, 0, 1, hash, 9));    // tries only some of the same words
    EXPECT_FALSE(dead.Holds(left, 0, 1, hash, 4));   // would try a word more
    EXPECT_FALSE(dead.Holds(left, 0, 2, hash, 5));   // another level
    EXPECT_FALSE(dead.Holds(left, 1, 1, hash, 5));   // a blank left
    EXPECT_FALSE(dead.Holds(other, 0, 1, hash, 5));  // the same slot, other letters
}

TEST(DeadEnds, KeepTheEarliestCandidateASetWasFoundDeadFrom)
{
    DeadEnds dead;
    Counts left = LettersOf("aet");
    uint64_t hash = search::HashOf(left);
    dead.Add(left, 0, 2, hash, 7);
    dead.Add(left, 0, 2, hash, 3);
    dead.Add(left, 0, 2, hash, 9);  // later: says less, and is not kept
    EXPECT_TRUE(dead.Holds(left, 0, 2, hash, 3));
    EXPECT_FALSE(dead.Holds(left, 0, 2, hash, 2));
}

}  // namespace
