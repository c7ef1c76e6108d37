#pragma once

#include <cstdint>
#include <random>

/// A random source that gives the same sequence for the same seed on every machine: the
/// Mersenne Twister's output is fixed by the standard, and draws below n use our own
/// rejection step rather than a library distribution (whose algorithm varies).
class SeededRandom
{
public:
    explicit SeededRandom(std::uint32_t seed)
        : m_engine(seed)
    {
    }

    /// Uniform in [0, n); 0 when n is 0.
    std::uint32_t below(std::uint32_t n)
    {
        if (n <= 1)
            return 0;
        const std::uint32_t limit = std::uint32_t(0xFFFFFFFFu - (0xFFFFFFFFu % n)); // multiple of n
        std::uint32_t value;
        do {
            value = std::uint32_t(m_engine());
        } while (value >= limit);
        return value % n;
    }

private:
    std::mt19937 m_engine;
};
