#pragma once

// The figures a benchmark program prints after Google Benchmark's table: the time of each
// benchmark, and each figure against its target.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Keeps the seconds per iteration of every benchmark ("BM_Name", or "BM_Name/arg:1" for one
// with arguments), the fastest of its repetitions when it has several (also when only their
// aggregates are reported, see fastest_of()).
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if (run.error_occurred || run.iterations <= 0) continue;
            if (run.run_type != Run::RT_Iteration && !fastest) continue;
            const std::string name = run.run_name.args.empty()
                                         ? run.run_name.function_name
                                         : run.run_name.function_name + "/" + run.run_name.args;
            const double time = run.real_accumulated_time / run.iterations;
            if (!seconds.count(name) || time < seconds[name]) seconds[name] = time;
        }
    }
    std::map<std::string, double> seconds;
};

// Runs the benchmarks the command line names (all of them without a filter) and answers the
// seconds of each, as RecordingReporter keeps them; nullopt after an unknown argument, which
// has been said.
inline std::optional<std::map<std::string, double>> run_recorded(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return std::nullopt;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.seconds;
}

// Prints `what` with its value, unit and target; whether the value is within the target.
inline bool check(const std::string& what, double value, double limit, const char* unit) {
    const bool ok = value <= limit;
    std::printf("%-58s %10.4f %-5s (target <= %g) %s\n", what.c_str(), value, unit, limit,
                ok ? "ok" : "MISSED");
    return ok;
}

// The machine is shared: the fastest of several repetitions is the figure least disturbed by
// other work. Runs `b` `repetitions` times and reports only the aggregates of the runs, among
// them the fastest as "min", the one RecordingReporter keeps.
inline benchmark::internal::Benchmark* fastest_of(benchmark::internal::Benchmark* b,
                                                  int repetitions) {
    return b->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double>& times) {
            return *std::min_element(times.begin(), times.end());
        });
}

// Prints one benchmark's time against another's (the "BM_" of their names left out), in
// milliseconds, with the ratio, its limit and "  OVER" when it is missed; answers whether the
// ratio holds: at most `limit`, or, with `under` (a floor to beat), less than it. A pair without
// both times (a filtered run, a failed benchmark) says it was not measured and fails.
inline bool compare(const std::map<std::string, double>& seconds, const std::string& ours,
                    const std::string& theirs, double limit, bool under = false) {
    const auto label = [](const std::string& name) {
        return name.rfind("BM_", 0) == 0 ? name.substr(3) : name;
    };
    const auto mine = seconds.find(ours), other = seconds.find(theirs);
    if (mine == seconds.end() || other == seconds.end() || other->second <= 0) {
        std::printf("%s vs %s: not measured\n", label(ours).c_str(), label(theirs).c_str());
        return false;
    }
    const double ratio = mine->second / other->second;
    const bool met = under ? ratio < limit : ratio <= limit;
    std::printf("%-16s %9.3f ms  vs  %-22s %9.3f ms  ratio %.3f (limit %.2f)%s\n",
                label(ours).c_str(), mine->second * 1e3, label(theirs).c_str(), other->second * 1e3,
                ratio, limit, met ? "" : "  OVER");
    return met;
}
