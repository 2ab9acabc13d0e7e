// The kernels that keep the words that still fit, and the choice among them.
#include "search/keep_fitting.h"

#if defined(SEARCH_SSE2)
#include <immintrin.h>
// glibc's header is C, whose _Bool clang's C++ does not take.
#if defined(__GLIBC__) && !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>  // what the C library found at start
#endif
#endif

namespace search {

uint32_t KeepFittingNarrow(const uint32_t *from, const uint32_t *to, const Counts *counts,
                           const Counts &left, uint32_t *next, uint32_t kept)
{
    for (; from < to; from++) {
        uint32_t j = *from;
        next[kept] = j;
        kept += FitsExactly(counts[j], left);
    }
    return kept;
}

#if defined(SEARCH_SSE2)
__attribute__((target("avx2"))) uint32_t KeepFittingWide(const uint32_t *from, const uint32_t *to,
                                                         const Counts *counts, const Counts &left,
                                                         uint32_t *next, uint32_t kept)
{
    __m256i r = _mm256_loadu_si256((const __m256i *)left.n);
    for (; from < to; from++) {
        uint32_t j = *from;
        __m256i over = _mm256_subs_epu8(_mm256_loadu_si256((const __m256i *)counts[j].n), r);
        next[kept] = j;
        kept += _mm256_testz_si256(over, over);
    }
    return kept;
}
#endif

// AVX2 where the processor has it, asked once. The C library's answer costs
// nothing; __builtin_cpu_supports links in a probe of the processor at every
// start, so it is asked only where the C library cannot say.
static KeepFittingFunction Fastest()
{
#if defined(SEARCH_SSE2) && defined(CPU_FEATURE_ACTIVE)
    static const KeepFittingFunction chosen =
        CPU_FEATURE_ACTIVE(AVX2) ? KeepFittingWide : KeepFittingNarrow;
#elif defined(SEARCH_SSE2)
    static const KeepFittingFunction chosen = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"))
                                                  ? KeepFittingWide
                                                  : KeepFittingNarrow;
#else
    static const KeepFittingFunction chosen = KeepFittingNarrow;
#endif
    return chosen;
}

static KeepFittingFunction Forced;  // test seam: see SetSearchKernel

KeepFittingFunction KeepFittingFor()
{
    return Forced != nullptr ? Forced : Fastest();
}

bool ChooseKeepFitting(SearchKernel kernel)
{
    switch (kernel) {
    case SEARCH_KERNEL_FASTEST: Forced = nullptr; return true;
    case SEARCH_KERNEL_NARROW: Forced = KeepFittingNarrow; return true;
    case SEARCH_KERNEL_WIDE:
#if defined(SEARCH_SSE2)
        if (Fastest() == KeepFittingWide) {
            Forced = KeepFittingWide;
            return true;
        }
#endif
        return false;
    }
    return false;
}

}  // namespace search
