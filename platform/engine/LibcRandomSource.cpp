// The GNU C library's default rand: a trinomial additive feedback generator of degree 31, its table filled by
// the minimal standard generator from the seed and stepped 310 times before the first number.
#include "LibcRandomSource.h"

void LibcRandomSource::seed(std::uint64_t value)
{
    const auto seed = static_cast<unsigned int>(value);
    std::int64_t word = seed == 0 ? 1 : seed;
    m_state[0] = static_cast<std::uint32_t>(word);
    for (int i = 1; i < kDegree; ++i) {
        // 16807 * word mod (2^31 - 1), by Schrage's method, as the library computes it on a signed 32-bit word.
        std::int64_t signedWord = static_cast<std::int32_t>(static_cast<std::uint32_t>(word));
        std::int64_t hi = signedWord / 127773;
        std::int64_t lo = signedWord % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += 2147483647;
        m_state[i] = static_cast<std::uint32_t>(word);
    }
    m_rear = 0;
    for (int i = 0; i < 10 * kDegree; ++i)
        nextInt();
}

int LibcRandomSource::nextInt()
{
    // Two places 3 apart walk the ring of 31 words; the leading one gains the trailing one's word, and the
    // number is its top 31 bits.
    std::uint32_t& lead = m_state[(m_rear + kSeparation) % kDegree];
    lead += m_state[m_rear];
    m_rear = (m_rear + 1) % kDegree;
    return static_cast<int>(lead >> 1);
}
