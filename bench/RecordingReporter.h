// The console reporter that also keeps each benchmark's time, counters and errors, for the limits checked
// after the run; a broken limit, a missing figure or a benchmark's error makes the run fail.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Set to 1, this environment variable makes every limit one no figure can meet, to show that each check
    // can fail the run.
    static constexpr const char* kImpossibleLimits = "QEL_BENCH_IMPOSSIBLE_LIMITS";

    // Colours only on a terminal, so logs of a run stay plain text.
    RecordingReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            if (run.error_occurred)
                m_errors.push_back(name + ": " + run.error_message);
            m_times[name] = run.GetAdjustedRealTime();
            for (const auto& [counterName, counter] : run.counters)
                m_counters[name + " " + counterName] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Runs the benchmarks the command line selects with a reporter of this kind, lets the check test the
    // figures, and answers the executable's exit status: 1 when a benchmark reported an error or a check
    // failed, else 0.
    static int runThenCheck(int argc, char** argv, const std::function<void(RecordingReporter&)>& check)
    {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 1;
        RecordingReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        for (const std::string& error : reporter.m_errors)
            reporter.fail("error in " + error);
        check(reporter);
        return reporter.m_failed ? 1 : 0;
    }

    // The time per iteration in the benchmark's unit, or NaN when the benchmark did not report.
    double time(const std::string& benchmark) const { return find(m_times, benchmark); }
    double counter(const std::string& benchmark, const std::string& name) const
    {
        return find(m_counters, benchmark + " " + name);
    }

    // Prints the figure against its limit and fails the run when it is above it, or when it is missing
    // although the benchmark that makes it was selected (a figure the filter left out passes, said so).
    void checkAtMost(const char* label, const std::string& benchmark, double value, double limit)
    {
        checkAtMost(label, {benchmark}, value, limit);
    }

    // The same for a figure made of several benchmarks' figures (a time against an anchor's time): it is
    // missing by the filter's choice when the filter left out any of them.
    void checkAtMost(const char* label, std::initializer_list<std::string> benchmarks, double value, double limit)
    {
        if (std::isnan(value)) {
            std::string names;
            std::string leftOut;
            for (const std::string& benchmark : benchmarks) {
                names += (names.empty() ? "" : ", ") + benchmark;
                if (!selected(benchmark))
                    leftOut += (leftOut.empty() ? "" : ", ") + benchmark;
            }
            if (leftOut.empty())
                fail(std::string(label) + ": no figure from " + names);
            else
                std::printf("%s: not measured, the filter left out %s\n", label, leftOut.c_str());
            return;
        }
        if (impossibleLimits()) {
            limit = -1;
            std::printf("%s: %.3g (limit %.3g, made impossible by %s)\n", label, value, limit, kImpossibleLimits);
        } else {
            std::printf("%s: %.3g (limit %.3g)\n", label, value, limit);
        }
        if (!(value <= limit))
            fail(std::string(label) + " is above its limit");
    }

private:
    static bool impossibleLimits()
    {
        const char* value = std::getenv(kImpossibleLimits);
        return value && std::string(value) == "1";
    }

    // Whether the run's filter selects the benchmark, as the library reads it: a regular expression searched
    // in the name, "all" or nothing for everything, a leading '-' for the names it does not match.
    static bool selected(const std::string& benchmark)
    {
        std::string filter = benchmark::GetBenchmarkFilter();
        if (filter.empty() || filter == "all")
            return true;
        const bool negative = filter[0] == '-';
        if (negative)
            filter.erase(0, 1);
        try {
            return std::regex_search(benchmark, std::regex(filter)) != negative;
        } catch (const std::regex_error&) {
            return true; // the library refuses such a filter before anything runs
        }
    }

    void fail(const std::string& why)
    {
        std::printf("FAILED: %s\n", why.c_str());
        m_failed = true;
    }

    static double find(const std::map<std::string, double>& values, const std::string& key)
    {
        auto at = values.find(key);
        return at == values.end() ? std::nan("") : at->second;
    }

    std::map<std::string, double> m_times;
    std::map<std::string, double> m_counters;
    std::vector<std::string> m_errors;
    bool m_failed = false;
};
