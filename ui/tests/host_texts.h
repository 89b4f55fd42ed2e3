// Texts of a stored encoding as this x86-64 host's C and C++ libraries
// write them, for comparison with the dialog's: the shortest digits of
// std::to_chars in Python repr's layout, and glibc's %a and %La.
#pragma once

#include <QString>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "encoding_anatomy.h"
#include "type_mode.h"
#include "value_store.h"

namespace quorvex::ui::testing {

// A host value in Python repr's layout, from the shortest digits of the
// C++ library: positional for decimal exponents -4 to 15, else d.ddde+XX.
template <typename T>
QString host_repr(T value) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
  QString scientific = QString::fromLatin1(buffer, end - buffer);
  const bool negative = scientific.startsWith(u'-');
  if (negative) scientific.remove(0, 1);
  const int exponent = scientific.section(u'e', 1).toInt();
  const QString digits = scientific.section(u'e', 0, 0).remove(u'.');
  QString out = negative ? QStringLiteral("-") : QString();
  if (value == 0) return out + QStringLiteral("0.0");
  if (exponent >= -4 && exponent < 16) {
    if (exponent < 0) return out + "0." + QString(-exponent - 1, u'0') + digits;
    if (digits.size() <= exponent + 1) return out + digits + QString(exponent + 1 - digits.size(), u'0') + ".0";
    return out + digits.left(exponent + 1) + "." + digits.mid(exponent + 1);
  }
  out += digits.left(1) + (digits.size() > 1 ? "." + digits.mid(1) : QString());
  return out + QStringLiteral("e%1%2").arg(QChar(exponent < 0 ? u'-' : u'+')).arg(std::abs(exponent), 2, 10, QChar(u'0'));
}

// The Shortest and Hex float texts of a floating encoding of class
// `encoding_class`, from this x86-64 host's float, double and 80-bit long
// double with the C++ library's shortest digits and glibc's %a and %La;
// none for the classes without them.
inline std::optional<std::pair<QString, QString>> host_lossless_texts(const TypeMode& mode, const ValueStore& store,
                                                                      EncodingClass encoding_class) {
  using C = EncodingClass;
  if (encoding_class != C::Zero && encoding_class != C::Subnormal && encoding_class != C::Denormal &&
      encoding_class != C::Normal)
    return std::nullopt;
  char buffer[64];
  switch (mode.flag) {
    case TypeMode::Float.flag: {
      float value;
      std::memcpy(&value, store.bytes.data(), sizeof value);
      std::snprintf(buffer, sizeof buffer, "%a", double(value));
      return std::pair{host_repr(value), QString::fromLatin1(buffer)};
    }
    case TypeMode::Double.flag: {
      double value;
      std::memcpy(&value, store.bytes.data(), sizeof value);
      std::snprintf(buffer, sizeof buffer, "%a", value);
      return std::pair{host_repr(value), QString::fromLatin1(buffer)};
    }
    case TypeMode::LongDouble.flag: {
      long double value = 0;
      std::memcpy(&value, store.bytes.data(), 10);
      std::snprintf(buffer, sizeof buffer, "%La", value);
      return std::pair{host_repr(value), QString::fromLatin1(buffer)};
    }
    default:
      return std::nullopt;
  }
}

}  // namespace quorvex::ui::testing
