// What the benchmark programs share: the median of a benchmark's runs,
// and a main that takes --markdown=FILE (the tables for
// docs/performance.md) before Google Benchmark reads the rest.
//   int main(int argc, char** argv) { return run_benchmarks<MyReporter>(argc, argv, register_all); }
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <clocale>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quorvex::bench {

// The median of the times; 0 for none.
inline double median_of(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 == 1 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The console output, and each benchmark's times kept for a summary.
class TimesReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        times_[run.run_name.function_name].push_back(run.GetAdjustedCPUTime());
  }

 protected:
  // The median of a benchmark's runs; 0 when it did not run.
  double median(const std::string& name) const {
    const auto found = times_.find(name);
    return found == times_.end() ? 0 : median_of(found->second);
  }

 private:
  std::map<std::string, std::vector<double>> times_;
};

// Registers the benchmarks, runs them with a Reporter made from the
// --markdown file name (empty without the option), in the C locale.
template <class Reporter>
int run_benchmarks(int argc, char** argv, void (*register_all)()) {
  std::setlocale(LC_ALL, "C");
  std::string markdown;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.substr(0, 11) == "--markdown=") markdown = arg.substr(11);
    else argv[kept++] = argv[i];
  }
  argc = kept;
  register_all();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Reporter reporter(markdown);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace quorvex::bench
