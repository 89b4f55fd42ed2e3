#include "command_line.h"

#include <algorithm>
#include <optional>

#include "options.h"

namespace quorvex::ui {

namespace {

// The actions' options first (actions.h), then the program's own.
enum ProgramOption { Help = kActionOptionCount, Version };
constexpr OptionSpec kOptions[] = {
    kActionOptions[kTypeAction],  kActionOptions[kHexAction], kActionOptions[kSwappedAction],
    kActionOptions[kValueAction], {Help, 'h', "help", false}, {Version, 0, "version", false},
};

constexpr std::string_view kHelp =
    "Usage: quorvex [ACTION]...\n"
    "Shows one value of a numeric type three ways at once: as hex bytes, most\n"
    "significant first, as the same bytes in memory order, and as decimal text.\n"
    "Edit any of the three and press Enter; the other two follow. The View menu\n"
    "reads the same bytes as another type: Short, Long, Float, Double and Long\n"
    "Double, and under More Types every other type of quorvex-cli.\n"
    "\n"
    "The actions are quorvex-cli's, applied in order to the initial value, the\n"
    "Double e, as the dialog would apply them; the dialog opens with the value\n"
    "and the type they leave: quorvex -t bfloat16 -x '3f 80' opens on BFloat16 1.0.\n"
    "\n"
    "Actions:\n"
    "  -t, --type=T          view the stored bytes as type T (quorvex-cli\n"
    "                        --list-types names them all; long-double converts\n"
    "                        the Double)\n"
    "  -x, --hex=TEXT        commit TEXT into the Hex field\n"
    "  -s, --swapped=TEXT    commit TEXT into the Swapped field (memory order)\n"
    "  -v, --value=TEXT      commit TEXT into the Value field\n"
    "Each TEXT holds at most 34 characters for the five types of the View menu,\n"
    "256 for the others. An argument follows its option as the next word or\n"
    "joined to it (-tfloat, --type=float); a long option may be shortened while\n"
    "it stays unambiguous (--ty float); -- ends the options. A text that its\n"
    "field does not take is reported as quorvex-cli reports it, and the dialog\n"
    "does not open.\n"
    "\n"
    "Options:\n"
    "  -h, --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0  the dialog was closed, or the help or the version was shown\n"
    "  1  a text was rejected, or there is no display\n"
    "  2  a usage error, or the help or the version could not be written\n";

// -h, --help or --version before "--", wherever it stands.
std::optional<CommandLineAnswer> asked_for_help(std::span<char* const> arguments) {
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string_view word = arguments[i];
    if (word == "--") break;
    if (word == "-h" || word == "--help") return CommandLineAnswer::Help;
    if (word == "--version") return CommandLineAnswer::Version;
  }
  return std::nullopt;
}

}  // namespace

std::string_view help_text() { return kHelp; }

CommandLine read_command_line(std::span<char* const> arguments, bool on_terminal) {
  CommandLine line;
  if (const std::optional<CommandLineAnswer> answer = asked_for_help(arguments)) {
    line.answer = *answer;
    return line;
  }
  const auto usage_error = [&line](std::string message) {
    line.answer = CommandLineAnswer::UsageError;
    line.message = std::move(message);
    return line;
  };
  ActionReader reader;
  OptionScanner scan(static_cast<int>(arguments.size()), arguments.data(), kOptions);
  for (ScannedOption o; scan.next(o);) {
    const std::string_view argument = o.argument != nullptr ? o.argument : "";
    if (o.id == Help || o.id == Version) {  // an abbreviation, such as --he
      line.answer = o.id == Help ? CommandLineAnswer::Help : CommandLineAnswer::Version;
      return line;
    }
    if (o.id == kOperand) return usage_error("unexpected argument " + quoted(argument));
    if (std::optional<std::string> error = reader.read(o.id, argument)) return usage_error(std::move(*error));
  }
  if (!scan.error().empty()) return usage_error(scan.error());

  const ActionRules rules{.value = {}, .message_on_terminal = on_terminal, .program = "quorvex"};
  for (const Action& action : reader.actions())
    if (const std::optional<std::string> message = apply_action(line.state, action, rules)) {
      line.answer = CommandLineAnswer::Rejected;
      line.message += *message;
    }
  return line;
}

}  // namespace quorvex::ui
