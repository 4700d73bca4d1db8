#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Google Benchmark's table as usual, keeping the medians of each benchmark's
// repetitions: wall time, and processor time (the figure least disturbed by other
// work on the machine).
class MedianReporter : public benchmark::ConsoleReporter {
public:
    struct Medians {
        double wallMs = 0;
        double cpuMs = 0;
    };
    std::map<std::string, Medians> medians;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            const double toMs = 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            medians[run.run_name.function_name] = {run.GetAdjustedRealTime() * toMs,
                                                   run.GetAdjustedCPUTime() * toMs};
        }
    }
};

// Initialises Google Benchmark with the given number of repetitions, unless the
// command line gives one.
inline void initializeWithRepetitions(int argc, char** argv, int repetitions) {
    static std::vector<char*> args;
    static std::string given;
    args.assign(argv, argv + argc);
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i)
        repetitionsGiven = repetitionsGiven || std::string(argv[i]).starts_with("--benchmark_repetitions");
    given = "--benchmark_repetitions=" + std::to_string(repetitions);
    if (!repetitionsGiven)
        args.push_back(given.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
}
