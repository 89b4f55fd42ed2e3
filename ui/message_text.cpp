#include "message_text.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "terminal_text.h"

namespace quorvex::ui {

QByteArray message_bytes(QByteArrayView bytes) {
  const std::string_view text(bytes.data(), static_cast<std::size_t>(bytes.size()));
  std::string shown;
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t end = std::min(text.find_first_of("\n\t", begin), text.size());
    append_for_terminal(shown, text.substr(begin, end - begin));
    if (end < text.size()) shown.push_back(text[end]);
    begin = end + 1;
  }
  return QByteArray(shown.data(), static_cast<qsizetype>(shown.size()));
}

QByteArray message_bytes(const QString& text) { return message_bytes(QByteArrayView(text.toUtf8())); }

}  // namespace quorvex::ui
