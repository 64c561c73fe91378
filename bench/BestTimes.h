// Times pieces of work that take turns, round after round, on the thread's CPU clock, and keeps each piece's
// best round: a ratio of two best times holds on a busy machine, since load weighs on both sides alike.
#pragma once

#include <ctime>
#include <limits>
#include <vector>

class BestTimes {
public:
    explicit BestTimes(int pieces) : m_best(static_cast<size_t>(pieces), std::numeric_limits<double>::infinity()) {}

    // Runs the work once and keeps its time when it is the piece's best so far.
    template <typename Work>
    void time(int piece, Work&& work)
    {
        const double start = threadSeconds();
        work();
        const double seconds = threadSeconds() - start;
        double& best = m_best[static_cast<size_t>(piece)];
        if (seconds < best)
            best = seconds;
    }

    // The piece's best time in seconds (infinity before it ran).
    double best(int piece) const { return m_best[static_cast<size_t>(piece)]; }
    double ratio(int piece, int anchor) const { return best(piece) / best(anchor); }

    static double threadSeconds()
    {
        timespec now;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }

private:
    std::vector<double> m_best;
};
