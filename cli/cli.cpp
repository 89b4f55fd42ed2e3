#include "cli.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmp.h"
#include "commit.h"
#include "dump.h"
#include "encode.h"
#include "explain.h"
#include "find.h"
#include "json_text.h"
#include "options.h"
#include "ulp_distance.h"
#include "usage.h"
#include "value_entry.h"

namespace quorvex {

namespace {

enum ActionOption { Type, Hex, Swapped, Value, Explain, Strict, Json, UlpsTo, Help, Version, ListTypes };
constexpr OptionSpec kActionOptions[] = {
    {Type, 't', "type", true},   {Hex, 'x', "hex", true},         {Swapped, 's', "swapped", true},
    {Value, 'v', "value", true}, {Explain, 0, "explain", false},  {Strict, 0, "strict", false},
    {Json, 0, "json", false},    {UlpsTo, 0, "ulps-to", true},    {Help, 'h', "help", false},
    {Version, 0, "version", false}, {ListTypes, 0, "list-types", false},
};

struct Subcommand {
  std::string_view name;
  int (*run)(int argc, char* const argv[], const CliEnvironment& env);
};
constexpr Subcommand kSubcommands[] = {{"dump", run_dump}, {"encode", run_encode}, {"find", run_find}, {"cmp", run_cmp}};

enum class ActionKind { Type, Commit };
struct Action {
  ActionKind kind;
  TypeMode mode{};
  FieldId field{};
  std::string_view text;  // in argv
};

struct ActionRequest {
  std::vector<Action> actions;
  bool explain = false;     // --explain, wherever it stands
  bool strict = false;      // --strict, the same
  bool json = false;        // --json, the same
  bool list_types = false;  // --list-types: only the type names
  std::optional<std::string_view> ulps_to;  // the last --ulps-to, in argv
};

// The longest text a field takes from the command line in `mode`: the
// dialog's 34 characters for the five, 256 for the types read as C reads
// them.
std::size_t text_limit(const TypeMode& mode) {
  return mode.rules == TextRules::Dialog ? kMaxFieldText : static_cast<std::size_t>(kMaxIeeeText);
}

// Parses the whole command line before anything runs, so that a usage
// error leaves standard output empty.
Parsed<ActionRequest> parse(int argc, char* const argv[]) {
  ActionRequest request;
  std::vector<Action>& actions = request.actions;
  TypeMode mode = kInitialTypeMode;  // as the actions so far leave it, for the text limits
  OptionScanner scan(argc, argv, kActionOptions);
  for (ScannedOption o; scan.next(o);) {
    const std::string_view argument = o.argument != nullptr ? o.argument : "";
    switch (o.id) {
      case Help: return Shown::Help;
      case Version: return Shown::Version;
      case ListTypes: {
        ActionRequest listing;
        listing.list_types = true;
        return listing;
      }
      case Explain: request.explain = true; break;
      case Strict: request.strict = true; break;
      case Json: request.json = true; break;
      case UlpsTo:
        if (argument.size() > static_cast<std::size_t>(kMaxIeeeText))
          return UsageError{"text longer than " + std::to_string(kMaxIeeeText) + " characters: " + quoted(argument)};
        request.ulps_to = argument;
        break;
      case Type:
        if (const std::optional<TypeMode> named = type_mode_named(argument)) {
          actions.push_back({ActionKind::Type, *named, {}, {}});
          mode = *named;
        } else
          return UsageError{"unknown type " + quoted(argument)};
        break;
      case Hex:
      case Swapped:
      case Value:
        if (argument.size() > text_limit(mode))
          return UsageError{"text longer than " + std::to_string(text_limit(mode)) + " characters: " + quoted(argument)};
        actions.push_back({ActionKind::Commit, {},
                           o.id == Hex ? FieldId::Hex : o.id == Swapped ? FieldId::Swapped : FieldId::Value,
                           argument});
        break;
      case kOperand: {
        const bool subcommand = std::any_of(std::begin(kSubcommands), std::end(kSubcommands),
                                            [&](const Subcommand& s) { return s.name == argument; });
        return UsageError{subcommand ? "the subcommand " + quoted(argument) + " must come first"
                                     : "unexpected argument " + quoted(argument)};
      }
    }
  }
  if (!scan.error().empty()) return UsageError{scan.error()};
  return request;
}

// A command-line text in a message, made safe for the terminal.
std::string escaped(std::string_view text) {
  std::string out;
  append_escaped(out, text);
  return out;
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

// Every name -t accepts, one a line, in table order: each command name,
// then its alias where it has one (for shell completion).
std::string type_names_text() {
  std::string text;
  for (const TypeMode& info : kAllTypeModes) {
    text.append(info.command_name).append("\n");
    if (!info.alias.empty()) text.append(info.alias).append("\n");
  }
  return text;
}

// What the actions print: the four texts, then the anatomy of the stored
// bytes when --explain asks for it; with --json the same as one object.  A
// field may hold a rejected text as it was typed: on a terminal it is shown
// escaped (JSON escapes control bytes itself).
std::string result_text(const Fields& fields, const ValueStore& store, const TypeMode& mode, const ActionRequest& request,
                        std::optional<std::string_view> committed_value, std::optional<FieldText> ulps_to,
                        bool terminal) {
  if (request.json) {
    std::string text;
    JsonObject object(text);
    object.string("hex", fields.hex);
    object.string("swapped", fields.swapped);
    object.string("value", fields.value);
    object.string("type", fields.label);
    if (request.explain)
      for (const ExplainLine& line : explain_lines(store, mode, committed_value)) object.string(line.key, line.text);
    if (ulps_to) object.string("ulps_to", ulps_to->view());
    object.close();
    return text + "\n";
  }
  std::string text = "Hex: " + shown_text(fields.hex, terminal) + "\n" + "Hex - byteswapped: " +
                     shown_text(fields.swapped, terminal) + "\n" + "Value: " + shown_text(fields.value, terminal) +
                     "\n" + "Type: " + fields.label + "\n";
  if (request.explain) text += explain_text(store, mode, committed_value);
  if (ulps_to) text += "Ulps to " + shown_text(*request.ulps_to, terminal) + ": " + std::string(ulps_to->view()) + "\n";
  return text;
}

// The distance from the stored value to that of the --ulps-to text, read
// as encode --ieee reads a line of `mode`; none, after a message, for a
// text that is not one.
std::optional<FieldText> ulps_to_text(const ValueStore& store, const TypeMode& mode, std::string_view text,
                                      const CliEnvironment& env) {
  if (const std::optional<ValueStore> to = read_ieee_value(mode, text))
    return ulp_distance_text(ulp_distance(store, *to, mode));
  // Why: the reason --strict would give (a text that is read at all is taken).
  ValueStore scratch = store;
  const std::optional<std::string> reason = enter_value(scratch, mode, text, ValueRules{.ieee = true, .strict = true}).refusal;
  print_message(env, "--ulps-to " + escaped(text) + ": " + reason.value_or("not a value of " + std::string(mode.label)));
  return std::nullopt;
}

int run_actions(int argc, char* const argv[], const CliEnvironment& env) {
  const auto parsed = parse(argc, argv);
  if (const std::optional<int> status = answer_without_request(parsed, env)) return *status;

  if (std::get<ActionRequest>(parsed).list_types) return write_standard_output(env, type_names_text());

  ValueStore store = initial_store();
  TypeMode mode = kInitialTypeMode;
  Fields fields;
  fields.label = mode.label;
  fields.apply(initial_refresh(store));

  int status = kExitSuccess;
  const ActionRequest& request = std::get<ActionRequest>(parsed);
  // The text of the last action when it was a Value commit that was stored.
  std::optional<std::string_view> committed_value;
  for (const Action& action : request.actions) {
    committed_value.reset();
    if (action.kind == ActionKind::Type) {
      fields.apply(select_type_mode(store, mode, action.mode));
      continue;
    }
    fields.text_of(action.field) = action.text;  // as if typed into the field
    if (action.field == FieldId::Value) {
      const ValueEntry entry = enter_value(store, mode, action.text, ValueRules{.strict = request.strict});
      if (!entry.refusal) {
        fields.apply(entry.outcome);
        committed_value = action.text;
        continue;
      }
      status = kExitRejected;
      if (entry.outcome.error && *entry.refusal == kErrorCaption)
        env.standard_error.write(std::string(kErrorCaption) + ": " +
                                 shown_text(entry.outcome.error->view(), env.standard_error_is_terminal) + "\n");
      else
        print_message(env, "-v " + escaped(action.text) + ": " + *entry.refusal);
      if (entry.outcome.error) fields.apply(entry.outcome);
      continue;
    }
    const Outcome outcome = commit(store, mode, action.field, action.text);
    if (outcome.error) {
      // The text as the user gave it, byte for byte, as the dialog shows it
      // (escaped on a terminal).
      env.standard_error.write(std::string(kErrorCaption) + ": " +
                               shown_text(outcome.error->view(), env.standard_error_is_terminal) + "\n");
      status = kExitRejected;
    }
    fields.apply(outcome);
  }
  std::optional<FieldText> ulps_to;
  if (request.ulps_to) {
    ulps_to = ulps_to_text(store, mode, *request.ulps_to, env);
    if (!ulps_to) status = kExitRejected;
  }
  return std::max(status, write_standard_output(env, result_text(fields, store, mode, request, committed_value, ulps_to,
                                                                   env.standard_output_is_terminal)));
}

}  // namespace

int run_cli(int argc, char* const argv[], const CliEnvironment& env) {
  if (argc >= 2)
    for (const Subcommand& s : kSubcommands)
      if (argv[1] == s.name) return s.run(argc - 1, argv + 1, env);
  return run_actions(argc, argv, env);
}

}  // namespace quorvex
