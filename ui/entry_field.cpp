#include "entry_field.h"

#include <QLineEdit>
#include <QValidator>

#include "commit.h"

namespace quorvex::ui {

namespace {

// Accepts a text no longer than the limit, and the program's last text
// whatever its length.  A user's edit that would make the text longer is
// undone by the field.
class TextLimit final : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& input, int& /*position*/) const override {
    return input.size() <= limit || input == program_text ? Acceptable : Invalid;
  }

  int limit = 32;
  QString program_text;
};

TextLimit* limit_of(const QLineEdit* field) {
  return const_cast<TextLimit*>(dynamic_cast<const TextLimit*>(field->validator()));
}

TextLimit* ensure_limit(QLineEdit* field) {
  if (TextLimit* limit = limit_of(field)) return limit;
  auto* limit = new TextLimit(field);
  field->setValidator(limit);
  return limit;
}

}  // namespace

void set_text_limit(QLineEdit* field, int limit) { ensure_limit(field)->limit = limit; }

int text_limit(const QLineEdit* field) {
  const TextLimit* limit = limit_of(field);
  return limit ? limit->limit : field->maxLength();
}

void write_field_text(QLineEdit* field, const QString& text) {
  ensure_limit(field)->program_text = text;
  field->setText(text);
}

QString read_field_text(const QLineEdit* field) {
  QString text;
  std::size_t count = 0;
  for (const uint c : field->text().toUcs4()) {
    if (count++ == kMaxFieldText) break;
    text.append(QChar::fromUcs4(c));
  }
  return text;
}

std::string core_field_text(const QString& text) {
  std::string result;
  for (const uint c : text.toUcs4()) result += c < 128 ? static_cast<char>(c) : '\x80';
  return result;
}

}  // namespace quorvex::ui
