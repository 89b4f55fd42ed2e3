// The keystroke decision against the accepted-character table, written out
// here as the code ranges of the table, over every 16-bit character code.
#include <QTest>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "keystroke_decision.h"

using quorvex::FieldId;
using namespace quorvex::ui;

namespace {

using Ranges = std::initializer_list<std::pair<int, int>>;

// The accepted codes of each field, as ranges from the table.
constexpr Ranges kHexCodes = {{48, 57}, {97, 102}, {65, 70}, {32, 32}, {9, 9}, {13, 13}};
constexpr Ranges kSwappedCodes = {{48, 57}, {97, 102}, {65, 70}, {32, 32}, {13, 13}};
constexpr Ranges kValueCodes = {{48, 57}, {43, 43}, {45, 45}, {46, 46}, {101, 101}, {69, 69},
                                {9, 9},   {13, 13}};

bool in(const Ranges& ranges, int code) {
  for (const auto& [low, high] : ranges)
    if (code >= low && code <= high) return true;
  return false;
}

const Ranges& accepted_codes(FieldId field) {
  switch (field) {
    case FieldId::Hex: return kHexCodes;
    case FieldId::Swapped: return kSwappedCodes;
    default: return kValueCodes;
  }
}

}  // namespace

class KeystrokeDecisionTest : public QObject {
  Q_OBJECT

 private slots:
  // Typed characters are judged by their code alone.
  void characters_data() {
    QTest::addColumn<int>("field");
    for (const FieldId field : {FieldId::Hex, FieldId::Swapped, FieldId::Value}) {
      const int id = static_cast<int>(field);
      QTest::addRow("%d", id) << id;
    }
  }
  void characters() {
    QFETCH(int, field);
    const auto id = static_cast<FieldId>(field);
    int accepted = 0;
    for (int code = 0; code <= 0xffff; ++code) {
      const bool expected = in(accepted_codes(id), code);
      const Keystroke decision = keystroke_decision(id, KeyKind::Character, static_cast<std::uint16_t>(code));
      if (decision != (expected ? Keystroke::PassOn : Keystroke::Refuse))
        QFAIL(qPrintable(QStringLiteral("code %1 %2").arg(code).arg(expected ? "refused" : "passed")));
      accepted += expected;
    }
    QCOMPARE(accepted, field == 103 ? 17 : field == 101 ? 25 : 24);
  }

  // For the types read as C reads numbers, the hex fields take what they
  // take for the five, and the Value field every character of such a
  // number: decimals, hex floats, 0x integers, inf, infinity, nan and
  // nan(...), in any case, with white space around; nothing else.
  void ieee_rules() {
    for (const FieldId field : {FieldId::Hex, FieldId::Swapped})
      for (int code = 0; code <= 0xffff; ++code)
        QCOMPARE(keystroke_decision(field, KeyKind::Character, static_cast<std::uint16_t>(code), quorvex::TextRules::Ieee),
                 keystroke_decision(field, KeyKind::Character, static_cast<std::uint16_t>(code)));
    const auto passes = [](char c) {
      return keystroke_decision(FieldId::Value, KeyKind::Character, static_cast<unsigned char>(c),
                                quorvex::TextRules::Ieee) == Keystroke::PassOn;
    };
    for (const char* text : {"-1.5e+10", "+0x1.8p-3", "0X1P3", "0xff", " 12\t", "inf", "-Infinity", "NAN",
                             "nan(0x1f)", "nan(ab_12)", ".5E-3"})
      for (const char* c = text; *c; ++c) QVERIFY2(passes(*c), text);
    for (const char c : std::string_view("gGhjkloqrsuvwzGHJKLOQRSUVWZ,;:/\\'\"!?*&%$#@[]{}<>=~`^|"))
      QVERIFY2(!passes(c), std::string(1, c).c_str());
    QCOMPARE(keystroke_decision(FieldId::Value, KeyKind::Character, 0xe9, quorvex::TextRules::Ieee), Keystroke::Refuse);
    QCOMPARE(keystroke_decision(FieldId::Value, KeyKind::VirtualKey, 'g', quorvex::TextRules::Ieee), Keystroke::PassOn);
  }

  // Virtual keys and key releases pass whatever code they carry.
  void virtual_keys_and_releases_data() {
    QTest::addColumn<KeyKind>("kind");
    QTest::newRow("virtual key") << KeyKind::VirtualKey;
    QTest::newRow("release") << KeyKind::Release;
  }
  void virtual_keys_and_releases() {
    QFETCH(KeyKind, kind);
    for (const FieldId field : {FieldId::Hex, FieldId::Swapped, FieldId::Value})
      for (int code = 0; code <= 0xffff; ++code)
        if (keystroke_decision(field, kind, static_cast<std::uint16_t>(code)) != Keystroke::PassOn)
          QFAIL(qPrintable(QStringLiteral("field %1 code %2 refused").arg(static_cast<int>(field)).arg(code)));
  }
};

QTEST_APPLESS_MAIN(KeystrokeDecisionTest)
#include "keystroke_decision_test.moc"
