#include "usage.h"

#include <string>

#include "quorvex_version.h"

namespace quorvex {

namespace {

// GNU-style help, which help2man turns into the manual page (with
// man/quorvex-cli.h2m): usage lines, one section per form with every option,
// the exit status.
constexpr std::string_view kHelp =
    "Usage: quorvex-cli [ACTION]...\n"
    "  or:  quorvex-cli dump [OPTION]... [FILE]\n"
    "  or:  quorvex-cli encode [OPTION]... [FILE]\n"
    "Shows one value of an x86 numeric type as hex bytes (most significant first),\n"
    "the same bytes in memory order, and decimal text. The actions are applied in\n"
    "order to the initial value, the Double e, as the dialog would apply them.\n"
    "dump shows every value in a file of raw bytes; encode turns lines of decimal\n"
    "text into bytes.\n"
    "\n"
    "Actions:\n"
    "  -t, --type=T          view the stored bytes as type T: short, long, float,\n"
    "                        double or long-double (long-double converts the Double)\n"
    "  -x, --hex=TEXT        commit TEXT into the Hex field\n"
    "  -s, --swapped=TEXT    commit TEXT into the Swapped field (memory order)\n"
    "  -v, --value=TEXT      commit TEXT into the Value field\n"
  "      --explain         after the four texts, show the anatomy of the stored\n"
  "                        bytes: class, sign, exponent and significand fields,\n"
  "                        the exact value and the Hex texts of the neighbours\n"
    "  -h, --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "      --list-types      list every type name -t accepts, one a line, and exit\n"
    "Each TEXT holds at most 34 characters. An argument follows its option as the\n"
    "next word or joined to it (-tfloat, --type=float); a long option may be\n"
    "shortened while it stays unambiguous (--ty float); -- ends the options.\n"
    "\n"
    "dump: reads raw bytes from FILE, or from standard input when FILE is absent\n"
    "or -, and prints one line per value: its offset in the input (hex, at least\n"
    "8 digits), the Hex field's text and the Value field's text, separated by tabs.\n"
    "Values lie in memory order (little-endian), one every N bytes.\n"
    "  -t, --type=T          the values' type (default double)\n"
    "      --stride=N        step N bytes from one value to the next, skipping the\n"
    "                        rest of each record (N at least the type's size)\n"
    "      --big-endian      read each value's bytes most significant first\n"
    "      --offset=N        skip N bytes first\n"
    "      --count=N         stop after N values\n"
  "      --class           add a fourth column: the class of each encoding\n"
  "                        (normal, subnormal, quiet NaN, pseudo-denormal ...)\n"
    "N is decimal, or hex after 0x. Bytes at the end that do not fill a value are\n"
    "reported.\n"
    "\n"
    "encode: reads lines (LF or CR LF) from FILE, or from standard input when FILE\n"
    "is absent or -, commits each into the Value field as the dialog would, and\n"
    "prints the Hex field's text, one line per accepted line. A rejected line, or\n"
    "one longer than 34 characters, is reported with its number, and the rest go\n"
    "on.\n"
    "  -t, --type=T          the type to encode (default double)\n"
    "      --raw             write the stored bytes in memory order instead\n"
    "      --strict          also reject a line with anything but white space\n"
    "                        around its number (12abc), or with no number (abc)\n"
    "\n"
    "Exit status:\n"
    "  0  success\n"
    "  1  a text or line was rejected, or bytes were left over\n"
    "  2  a usage error, an input that cannot be read, or a failed write\n";

}  // namespace

int print_help(const CliEnvironment& env) { return write_standard_output(env, kHelp); }

int print_version(const CliEnvironment& env) {
  return write_standard_output(env,
                               "quorvex-cli (Quorvex) " QUORVEX_VERSION "\n" QUORVEX_COPYRIGHT "\n" QUORVEX_LICENSE "\n");
}

int usage_error(const CliEnvironment& env, std::string_view message) {
  std::string text = "quorvex-cli: ";
  text += message;
  text += '\n';
  text += kHelp;
  env.standard_error.write(text);
  return kExitTrouble;
}

}  // namespace quorvex
