#pragma once

// Random choices of the data generator. QRandomGenerator with a seed is a
// fixed algorithm, so the same seed gives the same centre on every machine.

#include <QRandomGenerator>

#include <array>

namespace generate {

class Dice
{
public:
    explicit Dice(quint32 seed) : m_gen(seed) {}

    // 0 <= result < n (0 for n <= 1).
    int below(qint64 n)
    {
        if (n <= 1)
            return 0;
        return int(m_gen.bounded(quint32(n)));
    }
    int between(int low, int high) { return low + below(qint64(high) - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template<size_t N>
    int weighted(const std::array<int, N> &weights)
    {
        int sum = 0;
        for (int w : weights)
            sum += w;
        int r = below(sum);
        for (size_t i = 0; i < N; ++i) {
            if (r < weights[i])
                return int(i);
            r -= weights[i];
        }
        return 0;
    }

private:
    QRandomGenerator m_gen;
};

inline qint64 roundDownTo(qint64 amount, qint64 step)
{
    return amount / step * step;
}

} // namespace generate
