// Times every path a user reaches, for every type of kAllTypeModes (so
// that a new row is timed without new code): both readings of a Value
// text (the type's own rules, and --ieee: as C reads it) as encode takes
// a line, and a dump line in each value column (view, shortest, exact,
// hex) as dump writes it (each line made, the 1-byte types' too), from the
// stored value of the same text; and,
// for the 1-byte types, the lines dump really writes (DumpLines, which
// makes each encoding's line once), every encoding in turn.
// --markdown=FILE writes the tables of the medians, a row per type.
#include <benchmark/benchmark.h>

#include "bench_main.h"

#include <algorithm>
#include <clocale>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dump.h"
#include "encoding_anatomy.h"
#include "text_buffer.h"
#include "type_mode.h"
#include "value_entry.h"

namespace quorvex::bench {
namespace {

struct Column {
  const char* name;
  ValueColumn column;
};
constexpr Column kColumns[] = {{"view", ValueColumn::View},
                               {"shortest", ValueColumn::Shortest},
                               {"exact", ValueColumn::Exact},
                               {"hex", ValueColumn::Hex}};
constexpr const char* kReadings[] = {"read_own", "read_c"};

// A text every type takes: a fraction for the floating types, a small
// integer of the type's sign for the integers.
std::string text_for(const TypeMode& mode) {
  if (!mode.is_integer()) return "0.1";
  return mode.is_signed ? "-100" : "100";
}

std::string key(const TypeMode& mode, const std::string& path) { return std::string(mode.command_name) + "/" + path; }

// The 1-byte type every other is measured against.
constexpr std::string_view kByteReference = "float8-e4m3fn";

void register_all() {
  for (const TypeMode& mode : kAllTypeModes) {
    const std::string text = text_for(mode);
    for (const bool ieee : {false, true}) {
      benchmark::RegisterBenchmark(key(mode, kReadings[ieee ? 1 : 0]).c_str(), [mode, text, ieee](benchmark::State& s) {
        ValueStore store{};
        for (auto _ : s) {
          ValueEntry entry = enter_value(store, mode, text, ValueRules{ieee, false});
          benchmark::DoNotOptimize(entry);
        }
      });
    }
    ValueStore stored{};
    enter_value(stored, mode, text, ValueRules{});
    for (const Column& c : kColumns) {
      const DumpFormat format{c.column, false, false};
      benchmark::RegisterBenchmark(key(mode, std::string("dump_") + c.name).c_str(),
                                   [mode, stored, format](benchmark::State& s) {
                                     TextBuffer out(max_dump_line(mode, format));
                                     DumpLines lines(mode, format, false);  // each line made, 1-byte types' too
                                     for (auto _ : s) {
                                       out.clear();
                                       lines.append(out, 0x10, stored);
                                       benchmark::DoNotOptimize(out.view().data());
                                     }
                                   });
    }
    if (mode.bytes != 1) continue;
    // One line an iteration: the 256 encodings in turn at rising offsets,
    // as a file of them comes, into a job's buffer emptied when full.
    for (const Column& c : kColumns) {
      const DumpFormat format{c.column, false, false};
      benchmark::RegisterBenchmark(key(mode, std::string("lines_") + c.name).c_str(), [mode, format](benchmark::State& s) {
        const std::size_t max_line = max_dump_line(mode, format);
        TextBuffer out(2048 * max_line);
        DumpLines lines(mode, format);
        ValueStore store{};
        std::uint64_t offset = 0;
        for (auto _ : s) {
          if (out.size() + max_line > out.capacity()) out.clear();
          store.bytes[0] = static_cast<std::uint8_t>(offset);
          lines.append(out, offset, store);
          ++offset;
        }
        benchmark::DoNotOptimize(out.view().data());
      });
    }
  }
}

// The console output, then one row per type: the median ns of each path.
class PathsReporter : public TimesReporter {
 public:
  explicit PathsReporter(std::string markdown) : markdown_(std::move(markdown)) {}

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostringstream md;
    md << "| type | text | read (own rules) | read (--ieee) | dump view | dump shortest | dump exact | dump hex |\n"
          "|---|---|---|---|---|---|---|---|\n";
    for (const TypeMode& mode : kAllTypeModes) {
      md << "| " << mode.command_name.view() << " | " << text_for(mode);
      for (const char* reading : kReadings) md << " | " << cell(key(mode, reading));
      for (const Column& c : kColumns) md << " | " << cell(key(mode, std::string("dump_") + c.name));
      md << " |\n";
    }
    md << "\n" << byte_lines_table();
    GetOutputStream() << "\n" << md.str();
    if (!markdown_.empty()) std::ofstream(markdown_) << md.str();
  }

 private:
  // The 1-byte types' lines as dump writes them, ns a line, and each
  // beside the reference type's in the same column.
  std::string byte_lines_table() const {
    std::ostringstream md;
    md << "1-byte types, the lines dump writes (each encoding's line made once), ns a line over all 256 "
          "encodings, and the ratio to "
       << kByteReference << ":\n\n| type |";
    for (const Column& c : kColumns) md << " " << c.name << " | ratio |";
    md << "\n|---|";
    for (std::size_t i = 0; i < std::size(kColumns); ++i) md << "---|---|";
    md << "\n";
    const TypeMode* reference = nullptr;
    for (const TypeMode& mode : kAllTypeModes)
      if (mode.command_name.view() == kByteReference) reference = &mode;
    double worst = 0;
    std::string worst_at;
    for (const TypeMode& mode : kAllTypeModes) {
      if (mode.bytes != 1 || reference == nullptr) continue;
      md << "| " << mode.command_name.view();
      for (const Column& c : kColumns) {
        const std::string path = std::string("lines_") + c.name;
        const double ns = median(key(mode, path)), base = median(key(*reference, path));
        md << " | " << cell(key(mode, path));
        if (ns <= 0 || base <= 0) {
          md << " | -";
          continue;
        }
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", ns / base);
        md << " | " << buf;
        if (!mode.is_integer() && ns / base > worst) {
          worst = ns / base;
          worst_at = std::string(mode.command_name.view()) + " " + c.name;
        }
      }
      md << " |\n";
    }
    if (!worst_at.empty()) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.2f", worst);
      md << "\nWorst ratio of the floating formats " << buf << " (" << worst_at << "); goal <= 1.0: " << (worst <= 1.0 ? "met" : "not met")
         << ".\n";
    }
    return md.str();
  }

  std::string cell(const std::string& name) const {
    const double ns = median(name);
    if (ns <= 0) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", ns);
    return buf;
  }

  std::string markdown_;
};

}  // namespace
}  // namespace quorvex::bench

int main(int argc, char** argv) {
  return quorvex::bench::run_benchmarks<quorvex::bench::PathsReporter>(argc, argv, quorvex::bench::register_all);
}
