#include "options.h"

#include "char_classes.h"
#include "text_buffer.h"

namespace quorvex {

namespace {

// getopt_long hands back a long option as this plus its index, whether or
// not it has a short name too, so that its errors name it as typed.
constexpr int kLongOptionBase = 256;

}  // namespace

OptionScanner::OptionScanner(int argc, char* const argv[], std::span<const OptionSpec> options)
    : argc_(argc), argv_(argv), options_(options) {
  // "-": operands come back in place (code 1) instead of being permuted to
  // the end; ":": a missing argument is told apart from an unknown option.
  short_options_ = "-:";
  for (std::size_t i = 0; i < options.size(); ++i) {
    const OptionSpec& o = options[i];
    if (o.short_name != 0) {
      short_options_ += o.short_name;
      if (o.takes_argument) short_options_ += ':';
    }
    if (o.long_name != nullptr)
      long_options_.push_back({o.long_name,
                               o.argument_optional ? optional_argument
                               : o.takes_argument  ? required_argument
                                                   : no_argument,
                               nullptr, kLongOptionBase + static_cast<int>(i)});
  }
  long_options_.push_back({nullptr, 0, nullptr, 0});
  optind = 0;  // glibc: start afresh, forgetting any earlier scan
  opterr = 0;
}

bool OptionScanner::next(ScannedOption& option) {
  if (!error_.empty()) return false;
  if (after_options_) {
    if (optind >= argc_) return false;
    option = {kOperand, argv_[optind++]};
    return true;
  }
  const int element = optind == 0 ? 1 : optind;  // the word being scanned, for messages
  const int c = getopt_long(argc_, argv_, short_options_.c_str(), long_options_.data(), nullptr);
  if (c == -1) {  // the end, or "--" and operands after it
    after_options_ = true;
    return next(option);
  }
  if (c == 1) {
    option = {kOperand, optarg};
    return true;
  }
  if (c >= kLongOptionBase) {
    option = {options_[static_cast<std::size_t>(c - kLongOptionBase)].id, optarg};
    return true;
  }
  if (c == '?' || c == ':') {
    const bool long_form = optopt == 0 || optopt >= kLongOptionBase;
    if (long_form) {
      error_ = long_option_error(c == ':', optopt, argv_[element]);
    } else {
      const std::string name = quoted(std::string("-") + static_cast<char>(optopt));
      error_ = c == ':' ? "option " + name + " needs an argument" : "unknown option " + name;
    }
    return false;
  }
  for (const OptionSpec& o : options_)
    if (o.short_name == c) {
      option = {o.id, optarg};
      return true;
    }
  error_ = "unknown option " + quoted(std::string("-") + static_cast<char>(c));
  return false;
}

// getopt_long sets optopt to 0 for a name it does not know or cannot tell
// apart, and to the option's code for a missing or an unwanted argument.
std::string OptionScanner::long_option_error(bool missing_argument, int code, const char* element) const {
  if (code != 0) {
    const OptionSpec& o = options_[static_cast<std::size_t>(code - kLongOptionBase)];
    return "option " + quoted(std::string("--") + o.long_name) +
           (missing_argument ? " needs an argument" : " takes no argument");
  }
  std::string_view name = element;
  name.remove_prefix(name.starts_with("--") ? 2 : 0);
  name = name.substr(0, name.find('='));
  std::string matches;
  int count = 0;
  for (const OptionSpec& o : options_)
    if (o.long_name != nullptr && std::string_view(o.long_name).starts_with(name)) {
      matches += std::string(count++ == 0 ? "" : ", ") + "--" + o.long_name;
    }
  if (count > 1 && !name.empty()) return "option " + quoted(element) + " is ambiguous: " + matches;
  return "unknown option " + quoted(element);
}

std::optional<std::uint64_t> parse_count(std::string_view text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (hex) text.remove_prefix(2);
  if (text.empty()) return std::nullopt;
  const unsigned radix = hex ? 16 : 10;
  std::uint64_t value = 0;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (!(hex ? is_hex_digit(b) : is_decimal_digit(b))) return std::nullopt;
    const auto digit = static_cast<unsigned>(hex_digit_value(b));
    if (value > (UINT64_MAX - digit) / radix) return std::nullopt;
    value = value * radix + digit;
  }
  return value;
}

std::string quoted(std::string_view text) {
  std::string out = "'";
  append_escaped(out, text);
  out += '\'';
  return out;
}

std::string shown_text(std::string_view text, bool on_terminal) {
  if (!on_terminal) return std::string(text);
  std::string shown;
  append_for_terminal(shown, text);
  return shown;
}

}  // namespace quorvex
