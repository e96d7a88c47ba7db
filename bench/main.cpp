// Runs the benchmarks, then prints how much slower the std::regex yardstick is than the
// hand-written matcher on each input both ran.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
                auto& t = times[r.benchmark_name()];
                t.first += r.GetAdjustedRealTime();
                ++t.second;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, t] : times) {
            if (name.rfind("regex/", 0) != 0) {
                continue;
            }
            const std::string input = name.substr(6);
            const auto hand = times.find("hand/" + input);
            if (hand == times.end()) {
                continue;
            }
            const double regex_time = t.first / t.second;
            const double hand_time = hand->second.first / hand->second.second;
            std::printf("std::regex / hand-written on %s: %.1fx\n", input.c_str(),
                        regex_time / hand_time);
        }
    }

  private:
    std::map<std::string, std::pair<double, int>> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
