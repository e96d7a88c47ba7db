// Runs the benchmarks, then prints how much slower the std::regex yardstick is than the
// hand-written matcher, and the four readings of a listing than the one, on each input both ran.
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
        ratio("regex/", "hand/", "std::regex / hand-written");
    }

  private:
    // For each input that both "<slow><input>" and "<fast><input>" ran, how many times slower
    // the first was.
    void ratio(const std::string& slow, const std::string& fast, const char* what) const {
        for (const auto& [name, t] : times) {
            if (name.rfind(slow, 0) != 0) {
                continue;
            }
            const std::string input = name.substr(slow.size());
            const auto other = times.find(fast + input);
            if (other == times.end()) {
                continue;
            }
            std::printf("%s on %s: %.1fx\n", what, input.c_str(),
                        (t.first / t.second) / (other->second.first / other->second.second));
        }
    }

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
