// The console reporter that also keeps each benchmark's time and counters, for checks after the run.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters)
                m_counters[run.benchmark_name() + " " + name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Runs the benchmarks the command line selects with a reporter of this kind, then answers what the
    // check makes of what it kept: the benchmark executable's exit status.
    static int runThenCheck(int argc, char** argv, const std::function<int(const RecordingReporter&)>& check)
    {
        benchmark::Initialize(&argc, argv);
        RecordingReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        return check(reporter);
    }

    // The time per iteration in the benchmark's unit, or NaN when a filter left it out.
    double time(const std::string& benchmark) const { return find(m_times, benchmark); }
    double counter(const std::string& benchmark, const std::string& name) const
    {
        return find(m_counters, benchmark + " " + name);
    }

    // Prints the value against its limit and answers the exit status: 1 above the limit, else 0 (also for
    // NaN, a value a filter left out).
    static int checkLimit(const char* label, double value, double limit)
    {
        if (std::isnan(value))
            return 0;
        std::printf("%s: %.2f (limit %.2f)\n", label, value, limit);
        return value <= limit ? 0 : 1;
    }

private:
    static double find(const std::map<std::string, double>& values, const std::string& key)
    {
        auto at = values.find(key);
        return at == values.end() ? std::nan("") : at->second;
    }

    std::map<std::string, double> m_times;
    std::map<std::string, double> m_counters;
};
