// The walk's innermost loop: which of a run of words still fit the letters
// left. The fastest kernel the processor has is chosen once.
#ifndef UNMUDDLE_SEARCH_KEEP_FITTING_H
#define UNMUDDLE_SEARCH_KEEP_FITTING_H

#include <stdint.h>

#include "search/letter_counts.h"

namespace search {

// Copies to next[kept...] the words of [from, to) whose letters are all
// among left's; returns kept and the words copied. The walk's innermost
// loop: with AVX2 a word's 32 counts are held to left's in one compare.
typedef uint32_t (*KeepFittingFunction)(const uint32_t *from, const uint32_t *to,
                                        const Counts *counts, const Counts &left, uint32_t *next,
                                        uint32_t kept);

// The kernel for this processor, chosen at the first call.
KeepFittingFunction KeepFittingFor();

// Test seam behind SetSearchKernel: the kernel KeepFittingFor gives from
// now on; false, changing nothing, for one this build or processor lacks.
bool ChooseKeepFitting(SearchKernel kernel);

}  // namespace search

#endif
