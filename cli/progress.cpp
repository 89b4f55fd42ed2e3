/*
 * Draws and erases a one-row progress line, and supplies the clock and terminal width it can use.
 * update() returns early until enough time has passed, then builds the text in several lengths,
 * picks one that fits and overwrites the row after a carriage return. shown_ links it to clear():
 * it holds how many characters must be blanked, and 0 makes clear() do nothing.
 */
#include "progress.h"

#include <sys/ioctl.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

namespace quorvex {

namespace {

constexpr std::uint64_t kSecond = 1'000'000'000;
constexpr std::uint64_t kFirstAfter = kSecond;
constexpr std::uint64_t kRedrawEvery = kSecond / 4;

// A byte count with a binary unit: "812 B", "3.4 KiB", "41.5 MiB", "2.0 GiB".
std::string size_text(double bytes) {
  static constexpr const char* kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB"};
  int unit = 0;
  // 3482 bytes become 3.4 KiB after one division; TiB is the last unit, so larger sizes just grow
  // in number.
  while (bytes >= 1024 && unit < 4) {
    bytes /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, kUnits[unit]);
  return text;
}

}  // namespace

unsigned terminal_columns(int fd) {
  winsize size{};
  return ::ioctl(fd, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

std::uint64_t monotonic_nanoseconds() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

Progress::Progress(Output& err, bool enabled, std::uint64_t total, Clock clock, Columns columns)
    : err_(err),
      enabled_(enabled && total > 0),
      total_(total),
      clock_(std::move(clock)),
      columns_(std::move(columns)) {
  // A disabled line never calls the clock.
  if (enabled_) start_ = clock_();
}

void Progress::update(std::uint64_t done) {
  if (!enabled_) return;
  const std::uint64_t now = clock_();
  const std::uint64_t elapsed = now - start_;
  if (elapsed < kFirstAfter || now - last_drawn_ < kRedrawEvery) return;
  last_drawn_ = now;
  // The average since the start, not the current speed; the product is taken in double, where
  // 64-bit integers could overflow.
  const double rate = static_cast<double>(done) * kSecond / static_cast<double>(elapsed);
  const unsigned percent = static_cast<unsigned>(done * 100.0 / static_cast<double>(total_));
  const std::string share = std::to_string(percent) + "%";
  const std::string sizes = size_text(static_cast<double>(done)) + " / " + size_text(static_cast<double>(total_)) +
                            " (" + share + ")";
  const std::string speed = sizes + ", " + size_text(rate) + "/s";
  const std::string full = "quorvex-cli: " + speed;

  // Writing the last column would leave some terminals a row further down.
  const unsigned known = columns_ ? columns_() : 0;
  // An unknown width gives 79 characters, a width of 1 gives none.
  const std::size_t room = (known == 0 ? 80 : known) - 1;
  std::string_view text = share;
  // Longest form first, so the first that fits says the most; if none does, the bare percentage
  // stays and is cut below.
  for (const std::string* form : {&full, &speed, &sizes})
    if (form->size() <= room) {
      text = *form;
      break;
    }
  text = text.substr(0, room);

  std::string line = "\r";
  line += text;
  // Cover what is left of a longer earlier line.
  const std::size_t cover = std::min(shown_, room);
  // After 60 characters, a text of 50 gets 10 spaces.
  if (text.size() < cover) line.append(cover - text.size(), ' ');
  // The padding is not counted, since those cells are already blank.
  shown_ = text.size();
  err_.write(line);
}

void Progress::clear() {
  if (shown_ == 0) return;
  // On the stack, without allocating: this also runs when memory has run out.
  char blank[258];
  // Up to 256 characters go out in a single write: return, spaces, return, which leaves the cursor
  // at the row's start.
  if (shown_ + 2 <= sizeof blank) {
    std::fill_n(blank, shown_ + 2, ' ');
    blank[0] = blank[shown_ + 1] = '\r';
    err_.write({blank, shown_ + 2});
  } else {
    std::fill_n(blank, sizeof blank, ' ');
    err_.write("\r");
    // A longer line is blanked in pieces of at most 258 spaces.
    for (std::size_t left = shown_; left > 0;) {
      const std::size_t n = std::min(left, sizeof blank);
      err_.write({blank, n});
      left -= n;
    }
    err_.write("\r");
  }
  shown_ = 0;
}

}  // namespace quorvex
