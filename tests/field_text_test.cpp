// The inline texts: at most FieldText::kCapacity characters, always NUL-terminated, and the
// updates of one operation in a fixed array.
#include "field_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commit.h"
#include "field_text_printer.h"

namespace quorvex {
namespace {

// Every way of writing a text keeps it within the capacity and ends it in
// a NUL right after its last character.
TEST(FieldText, StaysWithinItsCapacityAndTerminated) {
  constexpr std::size_t kFull = FieldText::kCapacity;
  const std::string long_text(kFull + 6, 'x');
  struct Case { const char* what; FieldText text; std::size_t size; };
  FieldText pushed;
  for (std::size_t i = 0; i < kFull + 6; ++i) pushed.push_back('x');
  FieldText appended("abc");
  appended.append(long_text);
  FieldText in_place("12");
  in_place.append_in_place(3, [](char* at) { std::memcpy(at, "345", 3); });
  in_place.append_in_place(kFull, [](char*) { FAIL() << "no room for a full text after two characters"; });
  FieldText popped("1.500");
  popped.pop_back();
  popped.pop_back();
  for (const Case& c : {Case{"constructed", FieldText(std::string_view(long_text)), kFull}, Case{"pushed", pushed, kFull},
                        Case{"appended", appended, kFull}, Case{"in place", in_place, 5}, Case{"popped", popped, 3},
                        Case{"empty", FieldText(), 0}}) {
    EXPECT_EQ(c.text.size(), c.size) << c.what;
    EXPECT_EQ(std::strlen(c.text.c_str()), c.size) << c.what;
  }
  EXPECT_EQ(appended.view(), "abc" + std::string(kFull - 3, 'x'));
  EXPECT_EQ(in_place, "12345");
  EXPECT_EQ(popped, "1.5");
}

TEST(FieldUpdates, AddsInOrderUpToThree) {
  FieldUpdates updates;
  updates.add(FieldId::Value).append("1.5");
  updates.push_back({FieldId::Swapped, "00 "});
  updates.add(FieldId::Hex).append("00");
  updates.add(FieldId::Value).append("dropped");  // a fourth has no room
  EXPECT_EQ(updates, (FieldUpdates{{FieldId::Value, "1.5"}, {FieldId::Swapped, "00 "}, {FieldId::Hex, "00"}}));
}

}  // namespace
}  // namespace quorvex
