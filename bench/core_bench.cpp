// Times every core operation on the rows of core_cases.h beside the host C
// library's conversion of the same value, and prints the ratio of each pair.
//
// Each row is timed three ways: "quorvex/<operation>/<mode>/<case>", the
// whole core operation (hex parsing and formatting and the Outcome
// included); "convert/...", the core's decimal conversion alone; and
// "libc/...", the C library's decimal conversion, in the C locale:
//   Value field commit         strtol (Short, Long), strtod (Float, Double;
//                              Float also narrows), strtold (Long Double)
//   selection, Hex and         snprintf "%d"; "%.*e" with 9 or 16 significant digits;
//   Swapped field commit       "%-.20Lg" (selection) or "%Lg" (hex commit)
// --markdown=FILE also writes the summary per operation and mode.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "binary_formats.h"
#include "commit.h"
#include "core_cases.h"
#include "decimal_format.h"
#include "decimal_parse.h"
#include "hex_text.h"

#if !(defined(__x86_64__) || defined(__i386__))
#error "the C library comparison needs the x87 80-bit long double"
#endif

namespace quorvex::bench {
namespace {

// Turns the case rows into named benchmark triples, runs them, and condenses their times into
// ratios. register_all builds a store or a text from a row and hands register_pair three closures,
// which end in the core_ and host_ functions that hold the timed loops. register_pair also files
// the key in g_pairs. RatioReporter gathers times under the full benchmark names and, once the
// runs are over, walks g_pairs to join the names that share a key. Registration must therefore
// come before the run, and the name prefixes must be the same in register_pair and in the
// reporter.
enum class Operation { Select, CommitHex, CommitSwapped, CommitValue };

// The text becomes the first part of a benchmark key and the first column of the Markdown table,
// so changing it also changes what a benchmark filter must match.
const char* operation_name(Operation op) {
  switch (op) {
    case Operation::Select: return "select";
    case Operation::CommitHex: return "commit_hex";
    case Operation::CommitSwapped: return "commit_swapped";
    case Operation::CommitValue: return "commit_value";
  }
  return "";
}

const char* mode_name(const TypeMode& mode) {
  switch (mode.flag) {
    case TypeMode::Short.flag: return "Short";
    case TypeMode::Long.flag: return "Long";
    case TypeMode::Float.flag: return "Float";
    case TypeMode::Double.flag: return "Double";
    case TypeMode::LongDouble.flag: return "LongDouble";
  }
  return "";
}
int mode_bytes(const TypeMode& mode) { return mode.bytes; }

// The C library function that each pair's second half times.
std::string host_function(Operation op, const TypeMode& mode) {
  if (op == Operation::CommitValue) {
    switch (mode.flag) {
      case TypeMode::Short.flag: case TypeMode::Long.flag: return "strtol";
      case TypeMode::Float.flag: return "strtod, to float";
      case TypeMode::Double.flag: return "strtod";
      case TypeMode::LongDouble.flag: return "strtold";
    }
  }
  switch (mode.flag) {
    case TypeMode::Short.flag: case TypeMode::Long.flag: return "snprintf %d";
    case TypeMode::Float.flag: return "snprintf %.8e";
    case TypeMode::Double.flag: return "snprintf %.15e";
    case TypeMode::LongDouble.flag:
      return op == Operation::Select ? "(long double), snprintf %-.20Lg" : "snprintf %Lg";
  }
  return "";
}

// The row's text has the high byte first and the store the low byte first, so "11 70" becomes the
// bytes 70 11, which read back as 0x1170 = 4464.
ValueStore store_of(const StoredCase& c) {
  ValueStore store;
  parse_reversed(c.hex, mode_bytes(c.mode), store);
  return store;
}

// The Swapped field text of a Hex field text: the byte groups in reverse.
std::string swapped_text(std::string_view hex) {
  std::vector<std::string_view> groups;
  for (std::size_t pos = 0; pos < hex.size();) {
    // After the last group find returns npos, which min cuts to the text's length. The next pos
    // then lies past the end and stops the loop.
    const std::size_t end = std::min(hex.find(' ', pos), hex.size());
    groups.push_back(hex.substr(pos, end - pos));
    pos = end + 1;
  }
  std::string out;
  // Each group is followed by a space, the last one too: "11 70" gives "70 11 ".
  for (auto g = groups.rbegin(); g != groups.rend(); ++g) (out += *g) += ' ';
  return out;
}

// Reads the value as the x86 host lays it out, low byte first like the store. memcpy avoids an
// aliasing or misaligned read.
template <typename T>
T host_value(const ValueStore& store) {
  T v{};
  // A long double takes 12 or 16 bytes in memory but has 10 bytes of value, so the copy is bounded
  // by the store's size as well, and v starts zeroed for whatever is not copied.
  std::memcpy(&v, store.bytes.data(), std::min(sizeof v, store.bytes.size()));
  return v;
}

// The C library's decimal text of the stored value, as the operation shows it.
void host_format(benchmark::State& state, Operation op, const TypeMode& mode, const ValueStore& store) {
  char buf[64];
  for (auto _ : state) {
    ValueStore bytes = store;
    benchmark::DoNotOptimize(bytes);
    switch (mode.flag) {
      case TypeMode::Short.flag: std::snprintf(buf, sizeof buf, "%d", host_value<std::int16_t>(bytes)); break;
      case TypeMode::Long.flag: std::snprintf(buf, sizeof buf, "%d", host_value<std::int32_t>(bytes)); break;
      case TypeMode::Float.flag:
        std::snprintf(buf, sizeof buf, "%.*e", 8, static_cast<double>(host_value<float>(bytes)));
        break;
      case TypeMode::Double.flag: std::snprintf(buf, sizeof buf, "%.*e", 15, host_value<double>(bytes)); break;
      case TypeMode::LongDouble.flag:
        if (op == Operation::Select)  // selection widens the stored Double first
          std::snprintf(buf, sizeof buf, "%-.20Lg", static_cast<long double>(host_value<double>(bytes)));
        else
          std::snprintf(buf, sizeof buf, "%Lg", host_value<long double>(bytes));
        break;
    }
    benchmark::DoNotOptimize(buf);
    benchmark::ClobberMemory();
  }
}

// The core's decimal text of the stored value, as the operation shows it.
void core_format(benchmark::State& state, Operation op, const TypeMode& mode, const ValueStore& store) {
  for (auto _ : state) {
    ValueStore bytes = store;
    benchmark::DoNotOptimize(bytes);
    FieldText text;
    switch (mode.flag) {
      case TypeMode::Short.flag: text = format_integer(static_cast<std::int16_t>(read_le(bytes, 2)), 10); break;
      case TypeMode::Long.flag: text = format_integer(static_cast<std::int32_t>(read_le(bytes, 4)), 10); break;
      case TypeMode::Float.flag:
        text = format_significant_digits(widen_float(static_cast<std::uint32_t>(read_le(bytes, 4))), 9);
        break;
      case TypeMode::Double.flag: text = format_significant_digits(read_le(bytes, 8), 16); break;
      case TypeMode::LongDouble.flag:
        if (op == Operation::Select)
          text = format_long_double(widen_double(read_le(bytes, 8)), 20);
        else
          text = format_long_double(read_extended(bytes), 6);
        break;
    }
    benchmark::DoNotOptimize(text);
  }
}

// The core's reading of a Value field text.
void core_parse(benchmark::State& state, const TypeMode& mode, std::string_view text) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    switch (mode.flag) {
      case TypeMode::Short.flag: case TypeMode::Long.flag: benchmark::DoNotOptimize(integer_conversion(text)); break;
      case TypeMode::Float.flag: benchmark::DoNotOptimize(float_narrowing(double_conversion(text))); break;
      case TypeMode::Double.flag: benchmark::DoNotOptimize(double_conversion(text)); break;
      case TypeMode::LongDouble.flag: benchmark::DoNotOptimize(extended_conversion(text)); break;
    }
  }
}

// The C library's reading of a Value field text.
void host_parse(benchmark::State& state, const TypeMode& mode, const char* text) {
  char* end = nullptr;
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    switch (mode.flag) {
      case TypeMode::Short.flag: case TypeMode::Long.flag: benchmark::DoNotOptimize(std::strtol(text, &end, 10)); break;
      case TypeMode::Float.flag: benchmark::DoNotOptimize(static_cast<float>(std::strtod(text, &end))); break;
      case TypeMode::Double.flag: benchmark::DoNotOptimize(std::strtod(text, &end)); break;
      case TypeMode::LongDouble.flag: benchmark::DoNotOptimize(std::strtold(text, &end)); break;
    }
    benchmark::DoNotOptimize(end);
  }
}

void core_select(benchmark::State& state, const TypeMode& mode, ValueStore start) {
  for (auto _ : state) {
    ValueStore store = start;
    TypeMode current = TypeMode::Double;
    Outcome out = select_type_mode(store, current, mode);
    benchmark::DoNotOptimize(out);
  }
}

void core_commit(benchmark::State& state, const TypeMode& mode, FieldId field, std::string text) {
  const ValueStore start = initial_store();
  ValueStore probe = start;
  if (commit(probe, mode, field, text).error) {
    state.SkipWithError("the core rejected the text");
    return;
  }
  for (auto _ : state) {
    ValueStore store = start;
    Outcome out = commit(store, mode, field, text);
    benchmark::DoNotOptimize(out);
  }
}

struct Pair {
  Operation op;
  TypeMode mode;
};
// Being a map, it also fixes the order of the report: sorted by key, not by registration.
std::map<std::string, Pair> g_pairs;  // by "<operation>/<mode>/<case>"

void register_pair(Operation op, const TypeMode& mode, const char* case_name, auto core, auto convert, auto host) {
  const std::string key = std::string(operation_name(op)) + "/" + mode_name(mode) + "/" + case_name;
  g_pairs[key] = {op, mode};
  benchmark::RegisterBenchmark(("quorvex/" + key).c_str(), core)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark(("convert/" + key).c_str(), convert)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark(("libc/" + key).c_str(), host)->Unit(benchmark::kNanosecond);
}

void register_all() {
  for (const StoredCase& c : kStoredCases) {
    const ValueStore store = store_of(c);
    std::vector<TypeMode> selected{c.mode};
    if (c.mode == TypeMode::Double) selected.push_back(TypeMode::LongDouble);
    for (const TypeMode& mode : selected) {
      if (mode == TypeMode::LongDouble && c.mode == TypeMode::LongDouble) continue;
      register_pair(Operation::Select, mode, c.name,
                    [=](benchmark::State& s) { core_select(s, mode, store); },
                    [=](benchmark::State& s) { core_format(s, Operation::Select, mode, store); },
                    [=](benchmark::State& s) { host_format(s, Operation::Select, mode, store); });
    }
    const std::string hex = c.hex;
    const std::string swapped = swapped_text(c.hex);
    const TypeMode mode = c.mode;
    register_pair(Operation::CommitHex, mode, c.name,
                  [=](benchmark::State& s) { core_commit(s, mode, FieldId::Hex, hex); },
                  [=](benchmark::State& s) { core_format(s, Operation::CommitHex, mode, store); },
                  [=](benchmark::State& s) { host_format(s, Operation::CommitHex, mode, store); });
    register_pair(Operation::CommitSwapped, mode, c.name,
                  [=](benchmark::State& s) { core_commit(s, mode, FieldId::Swapped, swapped); },
                  [=](benchmark::State& s) { core_format(s, Operation::CommitSwapped, mode, store); },
                  [=](benchmark::State& s) { host_format(s, Operation::CommitSwapped, mode, store); });
  }
  for (const TypedCase& c : kTypedCases) {
    const TypeMode mode = c.mode;
    const char* text = c.text;
    register_pair(Operation::CommitValue, mode, c.name,
                  [=](benchmark::State& s) { core_commit(s, mode, FieldId::Value, text); },
                  [=](benchmark::State& s) { core_parse(s, mode, text); },
                  [=](benchmark::State& s) { host_parse(s, mode, text); });
  }
}

// The console output, then a table of each pair's times and ratio.  With
// repetitions, each time is the median of the repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::string markdown) : markdown_(std::move(markdown)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions the library also reports aggregates such as the mean; letting them in
      // would count them as further runs. Failed runs carry no usable time.
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      // Adds one time per repetition under the full name, prefix included, which is the name that
      // median looks up.
      times_[run.run_name.function_name].push_back(run.GetAdjustedCPUTime());
    }
  }

  // Prints the joined table after the library's own output, then the totals, and writes the
  // Markdown file if one was asked for.
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    out << "\nMedian CPU time per operation in ns; ratio = quorvex / C library "
           "(op: the whole operation; conv: the core's conversion alone)\n";
    out << line("%-40s %11s %11s %11s %8s %8s  %s\n", "operation/mode/case", "quorvex op", "quorvex conv",
                "C library", "op", "conv", "C library conversion");
    Worst op, conv;
    for (const auto& [key, pair] : g_pairs) {
      const double o = median("quorvex/" + key), c = median("convert/" + key), h = median("libc/" + key);
      // A ratio needs both the operation and its C counterpart. When the conversion alone is
      // missing, the row is still printed but is left out of the conversion totals.
      if (!(o > 0 && h > 0)) continue;  // filtered out
      op.add(key, o / h);
      if (c > 0) conv.add(key, c / h);
      out << line("%-40s %11.1f %11.1f %11.1f %7.2f%s %7.2f%s  %s\n", key.c_str(), o, c, h, o / h,
                  o / h > kGoal ? "*" : " ", c / h, c / h > kGoal ? "*" : " ",
                  host_function(pair.op, pair.mode).c_str());
    }
    // With no complete pair there is no worst case to name, so the totals and the Markdown file
    // are both left out.
    if (op.pairs == 0) return;
    out << line("\n%d inputs; * marks a ratio above %.1f\n", op.pairs, kGoal);
    out << line("whole operation: %d above, worst %.2f on %s\n", op.over, op.ratio, op.key.c_str());
    out << line("conversion only: %d above, worst %.2f on %s\n", conv.over, conv.ratio, conv.key.c_str());
    out.flush();
    if (!markdown_.empty()) write_markdown(op, conv);
  }

 private:
  // Text beyond 255 characters is cut. Arguments go straight to snprintf, so strings must be
  // passed as c_str().
  template <typename... Args>
  static std::string line(const char* format, Args... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, args...);
    return buf;
  }
  static constexpr double kGoal = 2.0;  // the slowest allowed, as a multiple of the C library
  struct Worst {
    int pairs = 0, over = 0;
    double ratio = 0;
    std::string key;
    // Counts the pair and keeps the largest ratio. Both comparisons are strict: exactly 2.0 is
    // within the goal, and the first of equal ratios keeps its key.
    void add(const std::string& k, double r) {
      ++pairs;
      if (r > kGoal) ++over;
      if (r > ratio) ratio = r, key = k;
    }
  };
  // The median of a benchmark's runs; 0 when it did not run.
  double median(const std::string& name) const {
    const auto found = times_.find(name);
    if (found == times_.end()) return 0;
    // Sorts a copy, since times_ must stay unchanged. For 10, 12, 20 and 30, m is 2 and the result
    // is (12 + 20) / 2 = 16.
    std::vector<double> v = found->second;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 == 1 ? v[m] : (v[m - 1] + v[m]) / 2;
  }
  // Per operation and mode: the median and the worst ratio over the
  // mode's inputs, for the whole operation and the conversion alone.
  void write_markdown(const Worst& op, const Worst& conv) const {
    struct Group {
      std::vector<std::pair<double, std::string>> op, conv;
      std::string host;
    };
    std::map<std::string, Group> groups;  // by "<operation> | <mode>"
    for (const auto& [key, pair] : g_pairs) {
      const double o = median("quorvex/" + key), c = median("convert/" + key), h = median("libc/" + key);
      if (!(o > 0 && h > 0)) continue;
      // The bar inside the group's name separates two table cells, so one string fills both the
      // operation and the mode column.
      Group& g = groups[std::string(operation_name(pair.op)) + " | " + mode_name(pair.mode)];
      // Takes what follows the last slash, "e" for select/Double/e, so a case name must not
      // contain a slash itself.
      const std::string input = key.substr(key.rfind('/') + 1);
      g.op.push_back({o / h, input});
      g.conv.push_back({c / h, input});
      g.host = host_function(pair.op, pair.mode);
    }
    // Takes its list by value in order to sort it. Pairs order by ratio first, so the last element
    // is the worst. The list is never empty, because a group is created just before its first
    // entry is added.
    const auto summary = [](std::vector<std::pair<double, std::string>> v) {
      std::sort(v.begin(), v.end());
      const std::size_t m = v.size() / 2;
      const double med = v.size() % 2 == 1 ? v[m].first : (v[m - 1].first + v[m].first) / 2;
      return line("%.2f (%.2f, %s)", med, v.back().first, v.back().second.c_str());
    };
    std::ofstream md(markdown_);
    md << "| operation | mode | inputs | whole op / C: median (worst) | conversion / C: median (worst) | C library |\n"
          "|---|---|---|---|---|---|\n";
    for (const auto& [name, g] : groups)
      md << "| " << name << " | " << g.op.size() << " | " << summary(g.op) << " | " << summary(g.conv) << " | "
         << g.host << " |\n";
    md << line("\nWhole operation within %.0f times the C library on %d of %d inputs (worst %.2f, %s); "
               "the conversion alone on %d of %d (worst %.2f, %s).\n",
               kGoal, op.pairs - op.over, op.pairs, op.ratio, op.key.c_str(), conv.pairs - conv.over, conv.pairs,
               conv.ratio, conv.key.c_str());
  }

  std::string markdown_;
  std::map<std::string, std::vector<double>> times_;
};

}  // namespace
}  // namespace quorvex::bench

int main(int argc, char** argv) {
  // The decimal point that strtod and snprintf use depends on the locale, and the case texts are
  // written with a dot.
  std::setlocale(LC_ALL, "C");
  std::string markdown;  // --markdown=FILE: the summary table as Markdown, for docs/performance.md
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // The prefix is 11 characters long, and substr shortens itself for a shorter argument. If the
    // option is given twice, the last one wins.
    if (arg.substr(0, 11) == "--markdown=") markdown = arg.substr(11);
    else argv[kept++] = argv[i];
  }
  // The remaining arguments were moved down over the removed option, so the check for unrecognized
  // arguments below never sees it.
  argc = kept;
  quorvex::bench::register_all();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  quorvex::bench::RatioReporter reporter(markdown);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
