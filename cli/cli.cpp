#include "cli.h"

#include <array>
#include <optional>
#include <string_view>
#include <variant>

#include "commit.h"
#include "quorvex_version.h"

namespace quorvex {

namespace {

constexpr std::string_view kUsage =
    "Usage: quorvex-cli [ACTION]...\n"
    "Shows one value of an x86 numeric type as hex bytes (most significant first),\n"
    "the same bytes in memory order, and decimal text. The actions are applied in\n"
    "order to the initial value, the Double e, as the dialog would apply them.\n"
    "\n"
    "  -t, --type T          view the stored bytes as type T: short, long, float,\n"
    "                        double or long-double (long-double converts the Double)\n"
    "  -x, --hex TEXT        commit TEXT into the Hex field\n"
    "  -s, --swapped TEXT    commit TEXT into the Swapped field (memory order)\n"
    "  -v, --value TEXT      commit TEXT into the Value field\n"
    "  -h, --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "\n"
    "Each TEXT holds at most 34 characters. Exit status: 0 when every commit was\n"
    "accepted, 1 when one was rejected, 2 on a usage error.\n";

struct TypeName {
  std::string_view name;
  TypeMode mode;
};
constexpr std::array<TypeName, 5> kTypeNames{{
    {"short", TypeMode::Short},
    {"long", TypeMode::Long},
    {"float", TypeMode::Float},
    {"double", TypeMode::Double},
    {"long-double", TypeMode::LongDouble},
}};

enum class ActionKind { Type, Commit };
struct Action {
  ActionKind kind;
  TypeMode mode{};
  FieldId field{};
  std::string text;
};

struct OptionName {
  std::string_view short_name;
  std::string_view long_name;
  ActionKind kind;
  FieldId field;
};
constexpr std::array<OptionName, 4> kOptions{{
    {"-t", "--type", ActionKind::Type, FieldId::TypeLabel},
    {"-x", "--hex", ActionKind::Commit, FieldId::Hex},
    {"-s", "--swapped", ActionKind::Commit, FieldId::Swapped},
    {"-v", "--value", ActionKind::Commit, FieldId::Value},
}};

struct UsageError {
  std::string message;
};

enum class Request { Help, Version };

// Parses the whole command line before anything runs, so that a usage
// error leaves standard output empty.
std::variant<std::vector<Action>, UsageError, Request> parse(const std::vector<std::string>& args) {
  std::vector<Action> actions;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "-h" || arg == "--help") return Request::Help;
    if (arg == "--version") return Request::Version;
    std::optional<std::string> inline_value;
    if (arg.starts_with("--")) {
      if (const auto eq = arg.find('='); eq != std::string_view::npos) {
        inline_value = std::string(arg.substr(eq + 1));
        arg = arg.substr(0, eq);
      }
    }
    const OptionName* option = nullptr;
    for (const OptionName& o : kOptions)
      if (arg == o.short_name || arg == o.long_name) option = &o;
    if (option == nullptr) return UsageError{"unknown option '" + args[i] + "'"};
    std::string value;
    if (inline_value) {
      value = *inline_value;
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return UsageError{"option '" + std::string(arg) + "' needs an argument"};
    }
    if (option->kind == ActionKind::Type) {
      const TypeName* type = nullptr;
      for (const TypeName& t : kTypeNames)
        if (value == t.name) type = &t;
      if (type == nullptr) return UsageError{"unknown type '" + value + "'"};
      actions.push_back({ActionKind::Type, type->mode, {}, {}});
    } else {
      if (value.size() > kMaxFieldText)
        return UsageError{"text longer than 34 characters: '" + value + "'"};
      actions.push_back({ActionKind::Commit, {}, option->field, value});
    }
  }
  return actions;
}

// The dialog's four texts.
struct Fields {
  std::string hex, swapped, value, label;
  void apply(const Outcome& outcome) {
    for (const FieldUpdate& u : outcome.updates) text_of(u.field) = u.text.view();
    if (outcome.label) label = *outcome.label;
  }
  std::string& text_of(FieldId field) {
    switch (field) {
      case FieldId::Hex: return hex;
      case FieldId::Swapped: return swapped;
      case FieldId::Value: return value;
      case FieldId::TypeLabel: break;
    }
    return label;
  }
};

}  // namespace

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const auto parsed = parse(args);
  if (const auto* request = std::get_if<Request>(&parsed)) {
    if (*request == Request::Help)
      out << kUsage;
    else
      out << "quorvex-cli (Quorvex) " QUORVEX_VERSION "\n" QUORVEX_COPYRIGHT "\n" QUORVEX_LICENSE "\n";
    return 0;
  }
  if (const auto* usage = std::get_if<UsageError>(&parsed)) {
    err << "quorvex-cli: " << usage->message << "\n" << kUsage;
    return 2;
  }

  ValueStore store = initial_store();
  TypeMode mode = kInitialTypeMode;
  Fields fields;
  fields.label = type_mode_info(mode)->label;
  fields.apply(initial_refresh(store));

  int status = 0;
  for (const Action& action : std::get<std::vector<Action>>(parsed)) {
    if (action.kind == ActionKind::Type) {
      fields.apply(select_type_mode(store, mode, action.mode));
      continue;
    }
    fields.text_of(action.field) = action.text;  // as if typed into the field
    const Outcome outcome = commit(store, mode, action.field, action.text);
    if (outcome.error) {
      err << kErrorCaption << ": " << outcome.error->view() << "\n";
      status = 1;
    }
    fields.apply(outcome);
  }
  out << "Hex: " << fields.hex << "\n"
      << "Hex - byteswapped: " << fields.swapped << "\n"
      << "Value: " << fields.value << "\n"
      << "Type: " << fields.label << "\n";
  return status;
}

}  // namespace quorvex
