// The known phrases' key: the letters of a line, sorted.
#include "search/known_phrases.h"

#include <string>

namespace search {

// The letters of counts, sorted and lower-case: a known phrase's key.
std::string KeyOf(const Counts &counts)
{
    std::string key;
    for (int k = 0; k < SEARCH_ALPHABET; k++)
        key.append(counts.n[k], (char)('a' + k));
    return key;
}

}  // namespace search
