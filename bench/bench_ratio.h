#pragma once
// A console reporter that remembers each benchmark's time per iteration and prints, after the
// run, how the engine's figures compare with the same work done on the libraries directly.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Pairs of (engine benchmark, direct benchmark) names, with a label.
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> pairs;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const {
        for (auto& [label, names] : pairs) {
            auto e = times_.find(names.first), d = times_.find(names.second);
            if (e == times_.end() || d == times_.end() || d->second <= 0) continue;
            std::printf("%-40s engine / direct = %.2f\n", label.c_str(), e->second / d->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

inline int Run(int argc, char** argv, RatioReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
