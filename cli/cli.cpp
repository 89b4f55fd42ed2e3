#include "cli.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actions.h"
#include "cmp.h"
#include "dump.h"
#include "encode.h"
#include "explain.h"
#include "find.h"
#include "json_text.h"
#include "options.h"
#include "text_buffer.h"
#include "ulp_distance.h"
#include "usage.h"

namespace quorvex {

namespace {

// The actions' options first (actions.h), then the program's own.
enum ProgramOption { Explain = kActionOptionCount, Strict, Json, UlpsTo, Help, Version, ListTypes };
constexpr OptionSpec kOptions[] = {
    kActionOptions[kTypeAction], kActionOptions[kHexAction], kActionOptions[kSwappedAction],
    kActionOptions[kValueAction], {Explain, 0, "explain", false}, {Strict, 0, "strict", false},
    {Json, 0, "json", false},    {UlpsTo, 0, "ulps-to", true},    {Help, 'h', "help", false},
    {Version, 0, "version", false}, {ListTypes, 0, "list-types", false},
};

struct Subcommand {
  std::string_view name;
  int (*run)(int argc, char* const argv[], const CliEnvironment& env);
};
constexpr Subcommand kSubcommands[] = {{"dump", run_dump}, {"encode", run_encode}, {"find", run_find}, {"cmp", run_cmp}};

struct ActionRequest {
  std::vector<Action> actions;
  bool explain = false;     // --explain, wherever it stands
  bool strict = false;      // --strict, the same
  bool json = false;        // --json, the same
  bool list_types = false;  // --list-types: only the type names
  std::optional<std::string_view> ulps_to;  // the last --ulps-to, in argv
};

// Parses the whole command line before anything runs, so that a usage
// error leaves standard output empty.
Parsed<ActionRequest> parse(int argc, char* const argv[]) {
  ActionRequest request;
  ActionReader actions;
  OptionScanner scan(argc, argv, kOptions);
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
      case kOperand: {
        const bool subcommand = std::any_of(std::begin(kSubcommands), std::end(kSubcommands),
                                            [&](const Subcommand& s) { return s.name == argument; });
        return UsageError{subcommand ? "the subcommand " + quoted(argument) + " must come first"
                                     : "unexpected argument " + quoted(argument)};
      }
      default:
        if (std::optional<std::string> error = actions.read(o.id, argument)) return UsageError{std::move(*error)};
        break;
    }
  }
  if (!scan.error().empty()) return UsageError{scan.error()};
  request.actions = actions.actions();
  return request;
}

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
std::string result_text(const FieldTexts& fields, const ValueStore& store, const TypeMode& mode,
                        const ActionRequest& request, std::optional<std::string_view> committed_value,
                        std::optional<FieldText> ulps_to, bool terminal) {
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
  std::string shown;
  append_escaped(shown, text);
  print_message(env, "--ulps-to " + shown + ": " + reason.value_or("not a value of " + std::string(mode.label)));
  return std::nullopt;
}

int run_actions(int argc, char* const argv[], const CliEnvironment& env) {
  const auto parsed = parse(argc, argv);
  if (const std::optional<int> status = answer_without_request(parsed, env)) return *status;

  if (std::get<ActionRequest>(parsed).list_types) return write_standard_output(env, type_names_text());

  const ActionRequest& request = std::get<ActionRequest>(parsed);
  const ActionRules rules{.value = ValueRules{.strict = request.strict},
                          .message_on_terminal = env.standard_error_is_terminal};
  ActionState state;
  int status = kExitSuccess;
  for (const Action& action : request.actions)
    if (const std::optional<std::string> message = apply_action(state, action, rules)) {
      env.standard_error.write(*message);
      status = kExitRejected;
    }
  std::optional<FieldText> ulps_to;
  if (request.ulps_to) {
    ulps_to = ulps_to_text(state.store, state.mode, *request.ulps_to, env);
    if (!ulps_to) status = kExitRejected;
  }
  return std::max(status, write_standard_output(env, result_text(state.fields, state.store, state.mode, request,
                                                                   state.committed_value, ulps_to,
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
