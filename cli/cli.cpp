#include "cli.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actions.h"
#include "cmp.h"
#include "dump.h"
#include "type_facts.h"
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
enum ProgramOption { Explain = kActionOptionCount, Strict, Json, UlpsTo, Help, Version, ListTypes, Long };
constexpr OptionSpec kOptions[] = {
    kActionOptions[kTypeAction], kActionOptions[kHexAction], kActionOptions[kSwappedAction],
    kActionOptions[kValueAction], {Explain, 0, "explain", false}, {Strict, 0, "strict", false},
    {Json, 0, "json", false},    {UlpsTo, 0, "ulps-to", true},    {Help, 'h', "help", false},
    {Version, 0, "version", false}, {ListTypes, 0, "list-types", false}, {Long, 0, "long", false},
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
  bool long_listing = false;  // with --long: the facts table of the types
  std::optional<std::string_view> ulps_to;  // the last --ulps-to, in argv
};

// What --list-types --long shows: the facts of the types given with -t
// (before or after it), or of every built-in one.
ActionRequest facts_listing(const std::vector<Action>& actions, bool json) {
  ActionRequest listing;
  listing.list_types = true;
  listing.long_listing = true;
  listing.json = json;
  for (const Action& a : actions)
    if (a.kind == ActionKind::Type) listing.actions.push_back(a);
  return listing;
}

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
        // The plain list ignores whatever follows it; --long (anywhere
        // after it too) asks for the facts table instead, which reads the
        // rest of the command line for -t and --json.
        ActionRequest listing;
        listing.list_types = true;
        bool long_listing = request.long_listing, json = request.json;
        std::vector<Action> types = actions.actions();
        for (ScannedOption rest; scan.next(rest);) {
          if (rest.id == Long) long_listing = true;
          if (rest.id == Json) json = true;
          if (rest.id == kTypeAction) {
            const std::string_view name = rest.argument != nullptr ? rest.argument : "";
            const std::optional<TypeMode> named = type_mode_named(name);
            if (!named) {
              if (long_listing) return UsageError{"unknown type " + quoted(name)};
              continue;
            }
            types.push_back({ActionKind::Type, *named, {}, {}});
          }
        }
        if (long_listing && !scan.error().empty()) return UsageError{scan.error()};
        if (long_listing) return facts_listing(types, json);
        return listing;
      }
      case Long: request.long_listing = true; break;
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
  if (request.long_listing) return UsageError{"--long needs --list-types"};
  request.actions = actions.actions();
  return request;
}

// A count in decimal.
std::string decimal_text(uint128 v) {
  std::string digits;
  do digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
  while ((v /= 10) != 0);
  return digits;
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

// The facts table of `types`: one row each, the columns padded to their
// widest text; with `json` an array of one object a type, the integers'
// float keys left out.
std::string facts_text(const std::vector<TypeMode>& types, bool json) {
  if (json) {
    std::string text = "[";
    for (const TypeMode& mode : types) {
      if (text.size() > 1) text += ",";
      const TypeFacts facts = type_facts(mode);
      JsonObject object(text);
      object.string("name", mode.command_name);
      object.number("bytes", static_cast<std::uint64_t>(facts.bytes));
      object.number("sign_bits", static_cast<std::uint64_t>(facts.sign_bits));
      if (!facts.floating) {
        object.string("min", facts.min.view());
        object.string("max", facts.max.view());
        object.close();
        continue;
      }
      const FloatFacts& f = *facts.floating;
      object.number("exponent_bits", static_cast<std::uint64_t>(f.exponent_bits));
      object.number("fraction_bits", static_cast<std::uint64_t>(f.fraction_bits));
      object.number("radix", static_cast<std::uint64_t>(f.radix));
      object.number("precision", static_cast<std::uint64_t>(f.precision));
      object.literal("bias", std::to_string(f.bias));
      object.literal("min_exponent", std::to_string(f.min_exponent));
      object.literal("max_exponent", std::to_string(f.max_exponent));
      object.string("max", f.max.view());
      object.string("min_normal", f.min_normal.view());
      object.string("min_subnormal", f.min_subnormal.view());
      object.string("epsilon", f.epsilon.view());
      object.literal("finite_values", decimal_text(f.finite_values));
      object.boolean("infinities", f.infinities);
      object.boolean("nans", f.nans);
      object.boolean("negative_zero", f.negative_zero);
      object.close();
    }
    return text + "]\n";
  }
  std::vector<std::vector<std::string>> rows = {
      {"name", "bytes", "sign_bits", "exponent_bits", "fraction_bits", "radix", "precision", "bias", "min_exponent",
       "max_exponent", "min", "max", "min_normal", "min_subnormal", "epsilon", "finite_values", "infinities", "nans",
       "negative_zero"}};
  const auto yes = [](bool b) { return std::string(b ? "yes" : "no"); };
  for (const TypeMode& mode : types) {
    const TypeFacts facts = type_facts(mode);
    std::vector<std::string> row = {std::string(mode.command_name), std::to_string(facts.bytes),
                                    std::to_string(facts.sign_bits)};
    if (const std::optional<FloatFacts>& f = facts.floating) {
      for (const int n : {f->exponent_bits, f->fraction_bits, f->radix, f->precision, f->bias, f->min_exponent,
                          f->max_exponent})
        row.push_back(std::to_string(n));
      for (const FieldText& t : {facts.min, f->max, f->min_normal, f->min_subnormal, f->epsilon})
        row.emplace_back(t.view());
      row.insert(row.end(), {decimal_text(f->finite_values), yes(f->infinities), yes(f->nans), yes(f->negative_zero)});
    } else {
      row.insert(row.end(), 7, "-");
      row.emplace_back(facts.min.view());
      row.emplace_back(facts.max.view());
      row.insert(row.end(), 7, "-");
    }
    rows.push_back(row);
  }
  std::vector<std::size_t> widths(rows[0].size(), 0);
  for (const auto& row : rows)
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  std::string text;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      if (i + 1 < row.size()) line += std::string(widths[i] - row[i].size() + 2, ' ');
    }
    text += line + "\n";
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

  if (const ActionRequest& listing = std::get<ActionRequest>(parsed); listing.list_types) {
    if (!listing.long_listing) return write_standard_output(env, type_names_text());
    std::vector<TypeMode> types;
    for (const Action& a : listing.actions) types.push_back(a.mode);
    if (types.empty()) types.assign(kAllTypeModes.begin(), kAllTypeModes.end());
    return write_standard_output(env, facts_text(types, listing.json));
  }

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
