#pragma once
// On a shared, noisy machine only a ratio of two times measured in the same run means something:
// every benchmark program runs its cases through this reporter and prints its ratios at the end.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Keeps the time of each case: its iteration run, or the median of a case run with repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;  // a case that did not run has no time to compare
      if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // numerator's time / denominator's time; negative when either case did not run.
  double Ratio(const std::string& numerator, const std::string& denominator) const {
    const auto top = times_.find(numerator);
    const auto bottom = times_.find(denominator);
    if (top == times_.end() || bottom == times_.end() || bottom->second <= 0) return -1;
    return top->second / bottom->second;
  }

 private:
  std::map<std::string, double> times_;
};

// One printed figure: format holds a single floating-point conversion for the ratio.
struct RatioLine {
  const char* numerator;
  const char* denominator;
  const char* format;
};

// The whole main of a benchmark program: runs its cases, then prints each ratio that can be had.
//
// The C library's adaptive mmap and trim thresholds make the cost of a large block depend on what
// the process allocated before (whether it comes back in fresh pages, faulted in again), so cases
// measured one after another would not compare; fixed thresholds give every case one heap state.
// Cases with repetitions run them interleaved, so that a change in the machine's load falls on
// each alike.
inline int RunAndPrintRatios(int argc, char** argv, const std::vector<RatioLine>& lines) {
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  std::vector<char*> arguments(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, interleave);
  argc = static_cast<int>(arguments.size());
  argv = arguments.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const RatioLine& line : lines) {
    const double ratio = reporter.Ratio(line.numerator, line.denominator);
    if (ratio >= 0) std::printf(line.format, ratio);
  }
  return 0;
}

}  // namespace bench
