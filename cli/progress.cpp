#include "progress.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace quorvex {

namespace {

constexpr std::uint64_t kSecond = 1'000'000'000;
constexpr std::uint64_t kFirstAfter = kSecond;
constexpr std::uint64_t kRedrawEvery = kSecond / 4;

// A byte count with a binary unit: "812 B", "3.4 KiB", "41.5 MiB", "2.0 GiB".
std::string size_text(double bytes) {
  static constexpr const char* kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB"};
  int unit = 0;
  while (bytes >= 1024 && unit < 4) {
    bytes /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, kUnits[unit]);
  return text;
}

}  // namespace

std::uint64_t monotonic_nanoseconds() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

Progress::Progress(Output& err, bool enabled, std::uint64_t total, Clock clock)
    : err_(err), enabled_(enabled && total > 0), total_(total), clock_(std::move(clock)) {
  if (enabled_) start_ = clock_();
}

void Progress::update(std::uint64_t done) {
  if (!enabled_) return;
  const std::uint64_t now = clock_();
  const std::uint64_t elapsed = now - start_;
  if (elapsed < kFirstAfter || now - last_drawn_ < kRedrawEvery) return;
  last_drawn_ = now;
  const double rate = static_cast<double>(done) * kSecond / static_cast<double>(elapsed);
  const unsigned percent = static_cast<unsigned>(done * 100.0 / static_cast<double>(total_));
  std::string line = "\rquorvex-cli: " + size_text(static_cast<double>(done)) + " / " +
                     size_text(static_cast<double>(total_)) + " (" + std::to_string(percent) + "%), " +
                     size_text(rate) + "/s";
  const std::size_t length = line.size() - 1;
  if (length < shown_) line.append(shown_ - length, ' ');  // cover a longer earlier line
  shown_ = length;
  err_.write(line);
}

void Progress::clear() {
  if (shown_ == 0) return;
  std::string blank(shown_ + 2, ' ');
  blank.front() = blank.back() = '\r';
  err_.write(blank);
  shown_ = 0;
}

}  // namespace quorvex
