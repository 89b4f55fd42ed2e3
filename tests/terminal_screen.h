// Replays what was written to a terminal `columns` wide that wraps at its
// right edge: the rows as they stay on the screen, the most columns the
// cursor ever stood right of the left edge, and how many times a row was
// drawn from its first column.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace quorvex::test {

struct Screen {
  std::vector<std::string> rows{""};
  std::size_t widest = 0, drawn = 0;
  bool wrapped = false;
};

inline Screen replay(const std::string& written, std::size_t columns) {
  Screen s;
  std::size_t row = 0, column = 0;
  for (const char c : written) {
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      if (++row == s.rows.size()) s.rows.emplace_back();
      column = 0;
    } else {
      if (column == columns) {  // the character goes on the next row
        s.wrapped = true;
        if (++row == s.rows.size()) s.rows.emplace_back();
        column = 0;
      }
      std::string& line = s.rows[row];
      if (column < line.size()) line[column] = c; else line.push_back(c);
      s.drawn += column == 0 && c != ' ';
      ++column;
      s.widest = std::max(s.widest, column);
    }
  }
  for (std::string& line : s.rows) line.erase(line.find_last_not_of(' ') + 1);
  return s;
}

}  // namespace quorvex::test
