#pragma once

// The figures a benchmark program prints after Google Benchmark's table: the time of each
// benchmark, and each figure against its target.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Keeps the seconds per iteration of every benchmark ("BM_Name", or "BM_Name/arg:1" for one
// with arguments), the fastest of its repetitions when it has several.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0) continue;
            const std::string name = run.run_name.args.empty()
                                         ? run.run_name.function_name
                                         : run.run_name.function_name + "/" + run.run_name.args;
            const double time = run.real_accumulated_time / run.iterations;
            if (!seconds.count(name) || time < seconds[name]) seconds[name] = time;
        }
    }
    std::map<std::string, double> seconds;
};

// Prints `what` with its value, unit and target; whether the value is within the target.
inline bool check(const std::string& what, double value, double limit, const char* unit) {
    const bool ok = value <= limit;
    std::printf("%-58s %10.4f %-5s (target <= %g) %s\n", what.c_str(), value, unit, limit,
                ok ? "ok" : "MISSED");
    return ok;
}
