#include "ulp_distance.h"

#include "encoding_anatomy.h"
#include "order_key.h"

namespace quorvex {

UlpDistance ulp_distance(const ValueStore& from, const ValueStore& to, const TypeMode& mode) {
  return key_distance(order_key(from, mode), order_key(to, mode));
}

FieldText ulp_distance_text(const UlpDistance& distance) {
  if (distance.nan) return FieldText("nan");
  if (distance.magnitude == 0) return FieldText("0");
  // The decimal digits from the last, 19 at a time (10^19 < 2^64).
  constexpr std::uint64_t kGroup = 10'000'000'000'000'000'000u;
  char digits[40];
  int count = 0;
  for (uint128 m = distance.magnitude; m != 0;) {
    std::uint64_t group = static_cast<std::uint64_t>(m % kGroup);
    m /= kGroup;
    for (int i = 0; i < 19 && (group != 0 || m != 0); ++i, group /= 10) digits[count++] = static_cast<char>('0' + group % 10);
  }
  FieldText text;
  text.push_back(distance.negative ? '-' : '+');
  while (count > 0) text.push_back(digits[--count]);
  return text;
}

}  // namespace quorvex
