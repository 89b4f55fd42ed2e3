// The core's results do not depend on the process locale or on the
// floating-point environment the caller left behind.
#include <gtest/gtest.h>

#include <cfenv>
#include <clocale>
#include <csignal>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include "commit.h"

namespace quorvex {
namespace {

// A run of operations over every type mode and field, with specials,
// subnormals and signalling NaNs; returns every text and byte produced.
std::string transcript() {
  // A select step reads only mode and a commit step only field and text, so the members a step
  // does not use stay {} or nullptr.
  struct Step { int kind; TypeMode mode; FieldId field; const char* text; };  // 0 select, 1 commit
  // Order matters, since the steps share one store. Each hex text has the byte count of the type
  // selected before it: eight bytes after Double, four (7f a0 00 01) after Float, ten after
  // LongDouble.
  const std::vector<Step> steps = {
      {0, TypeMode::Float, {}, nullptr},       {0, TypeMode::LongDouble, {}, nullptr},
      {0, TypeMode::LongDouble, {}, nullptr},  {0, TypeMode::Double, {}, nullptr},
      {1, {}, FieldId::Hex, "7f f0 00 00 00 00 00 01"}, {0, TypeMode::Float, {}, nullptr},
      {0, TypeMode::LongDouble, {}, nullptr},  {0, TypeMode::Double, {}, nullptr},
      {1, {}, FieldId::Hex, "00 00 00 00 00 00 00 01"}, {0, TypeMode::LongDouble, {}, nullptr},
      {0, TypeMode::Float, {}, nullptr},       {1, {}, FieldId::Hex, "7f a0 00 01"},
      {1, {}, FieldId::Hex, "00 00 00 01"},    {1, {}, FieldId::Value, "1e-40"},
      {1, {}, FieldId::Value, "3.4028236e38"}, {1, {}, FieldId::Value, "0.1"},
      {0, TypeMode::Double, {}, nullptr},      {1, {}, FieldId::Value, "2.2250738585072011e-308"},
      {1, {}, FieldId::Value, "1.7976931348623159e308"}, {1, {}, FieldId::Value, "0.30000000000000004"},
      {1, {}, FieldId::Value, "-nan"},         {0, TypeMode::LongDouble, {}, nullptr},
      {1, {}, FieldId::Value, "3.4e-4932"},    {1, {}, FieldId::Value, "1e400"},
      {1, {}, FieldId::Hex, "7f ff 80 00 00 00 00 00 00 01"}, {1, {}, FieldId::Hex, "00 00 80 00 00 00 00 00 00 00"},
      {1, {}, FieldId::Hex, "40 00 00 00 00 00 00 00 00 00"}, {0, TypeMode::LongDouble, {}, nullptr},
      {0, TypeMode::Short, {}, nullptr},       {1, {}, FieldId::Value, "70000"},
      {0, TypeMode::Long, {}, nullptr},        {1, {}, FieldId::Value, "-2147483649"},
  };
  // Store and mode are local, so every call starts from the same state and two transcripts can
  // differ only through the environment around them.
  ValueStore store = initial_store();
  TypeMode mode = kInitialTypeMode;
  std::string log;
  // Writes one line per outcome: number=text| for each update in order, then the error if there is
  // one. A step with neither still leaves an empty line, which keeps later lines aligned.
  const auto record = [&](const Outcome& out) {
    for (const FieldUpdate& u : out.updates) {
      log += std::to_string(static_cast<int>(u.field)) + "=";
      log += u.text.view();
      log += "|";
    }
    if (out.error) log += out.error->view();
    log += "\n";
  };
  record(initial_refresh(store));
  for (const Step& s : steps)
    record(s.kind == 0 ? select_type_mode(store, mode, s.mode) : commit(store, mode, s.field, s.text));
  return log;
}

TEST(Environment, CommaLocaleChangesNothing) {
  const std::string expected = transcript();
  // A null name only queries. The result is copied because later setlocale calls may overwrite the
  // string it points to.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  const char* found = nullptr;
  // A failed setlocale returns null and leaves the locale as it was, so the skip below has nothing
  // to restore.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
    if ((found = std::setlocale(LC_ALL, name)) != nullptr) break;
  if (found == nullptr)
    GTEST_SKIP() << "no comma-decimal locale here (de_DE.UTF-8 or fr_FR.UTF-8): scripts/install-deps "
                    "generates de_DE.UTF-8, tools/cross.sh builds it for the target";
  // Without a comma as decimal point the comparison would prove nothing.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  const std::string got = transcript();
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(got, expected);
}

TEST(Environment, RoundingModesChangeNothing) {
  const std::string expected = transcript();
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    const std::string got = transcript();
    // Rounding goes back to nearest before the comparison, so no mode carries over into the next
    // pass or later tests.
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(got, expected) << mode;
  }
}

#if defined(__x86_64__) || defined(__i386__)
// With every exception trapping and flush-to-zero / denormals-are-zero on,
// a trap would kill the test with SIGFPE.
TEST(Environment, TrapsAndFlushModesChangeNothing) {
  const std::string expected = transcript();
  std::fenv_t saved;
  std::fegetenv(&saved);
  const unsigned csr = _mm_getcsr();
  feenableexcept(FE_ALL_EXCEPT);
  // 0x8040 sets bit 15 (FTZ) and bit 6 (DAZ). 0x1f80 covers bits 7 to 12, the six exception masks,
  // where a cleared bit means trap.
  _mm_setcsr((_mm_getcsr() | 0x8040) & ~0x1f80u);  // FTZ, DAZ, all exceptions unmasked
  const std::string got = transcript();
  // Both restores come before EXPECT_EQ, so GoogleTest's own code does not run with traps enabled.
  _mm_setcsr(csr);
  std::fesetenv(&saved);
  EXPECT_EQ(got, expected);
}
#endif

}  // namespace
}  // namespace quorvex
