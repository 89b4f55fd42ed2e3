#include "usage.h"

#include <string>

#include "commit.h"
#include "quorvex_version.h"
#include "type_mode.h"

namespace quorvex {

namespace {

// GNU-style help, which help2man turns into the manual page (with
// man/quorvex-cli.h2m): usage lines, one section per form with every option,
// the types, the exit status.
constexpr std::string_view kHelpStart =
    "Usage: quorvex-cli [ACTION]...\n"
    "  or:  quorvex-cli dump [OPTION]... [FILE]\n"
    "  or:  quorvex-cli encode [OPTION]... [FILE]\n"
    "  or:  quorvex-cli find [OPTION]... VALUE [FILE]\n"
    "  or:  quorvex-cli cmp [OPTION]... FILE1 FILE2\n"
    "Shows one value of a numeric type as hex bytes (most significant first),\n"
    "the same bytes in memory order, and decimal text. The actions are applied in\n"
    "order to the initial value, the Double e, as the dialog would apply them.\n"
    "dump shows every value in a file of raw bytes; encode turns lines of decimal\n"
    "text into bytes; find shows the values of a file that match; cmp compares\n"
    "two files value by value.\n"
    "\n"
    "Actions:\n"
    "  -t, --type=T          view the stored bytes as type T (see Types below;\n"
    "                        long-double converts the Double)\n"
    "  -x, --hex=TEXT        commit TEXT into the Hex field\n"
    "  -s, --swapped=TEXT    commit TEXT into the Swapped field (memory order)\n"
    "  -v, --value=TEXT      commit TEXT into the Value field\n"
    "      --explain         after the four texts, show the anatomy of the stored\n"
    "                        bytes: class, sign, exponent and significand fields,\n"
    "                        the exact value and the Hex texts of the neighbours;\n"
    "                        then the shortest decimal that reads back the same\n"
    "                        (Shortest: 0.1), the C99 hex float (Hex float:\n"
    "                        0x1.999999999999ap-4) and, after a -v, the stored\n"
    "                        value minus the typed one (Error: +5.55112e-18\n"
    "                        (+0.40 ulp))\n"
    "      --strict          refuse a -v text that the type does not hold as\n"
    "                        written: read in part (12abc) or not at all (abc),\n"
    "                        out of range (-t short -v 70000), flushed to zero\n"
    "                        (1e-310), overflowing to infinity (1e400), or an\n"
    "                        infinity where the type has none (float8-e4m3fn)\n"
    "      --json            print one JSON object instead of the lines:\n"
    "                        {\"hex\":\"3f f8 00 00 00 00 00 00\",\"swapped\":...,\n"
    "                        \"value\":\"1.5\",\"type\":\"Double\"}; with --explain also\n"
    "                        \"class\", \"sign\", ... \"error\" for the lines shown\n"
    "      --ulps-to=TEXT    after the rest, one more line: the distance in ULPs\n"
    "                        (see below) from the stored value to TEXT, read as a\n"
    "                        line of encode --ieee is: Ulps to 1.0000001: +1 for\n"
    "                        the Float 1 (with --json \"ulps_to\":\"+1\")\n"
    "  -h, --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "      --list-types      list every type name -t accepts, one a line, and exit\n"
    "      --long            with --list-types: the facts table instead, a row a\n"
    "                        type (those of -t, or every one above): bytes, the\n"
    "                        sign, exponent and fraction bits, radix, precision\n"
    "                        (in digits of the radix), bias, the least and greatest\n"
    "                        exponent, the least and greatest finite values, the\n"
    "                        least normal and least positive (subnormal) values,\n"
    "                        the gap above 1 (epsilon), the count of finite values\n"
    "                        and whether there are infinities, NaNs and -0; each\n"
    "                        value as its shortest text; with --json an array of\n"
    "                        objects (integers: name, bytes, sign_bits, min, max)\n"
    "Each TEXT holds at most 34 characters for the five types of the dialog (short\n"
    "to long-double), 256 for the others. An argument follows its option as the\n"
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
    "                        (--byte-order=big)\n"
    "      --byte-order=ORDER  the order of each value's bytes in the file (see\n"
    "                        Byte orders below): -t float --byte-order=CDAB reads\n"
    "                        the word-swapped floats of a Modbus device\n"
    "      --offset=N        skip N bytes first\n"
    "      --count=N         stop after N values\n"
    "      --class           add a fourth column: the class of each encoding\n"
    "                        (normal, subnormal, quiet NaN, pseudo-denormal ...)\n"
    "      --value=V         the value column: view (the Value field's text, the\n"
    "                        default), shortest (0.1), exact (every digit:\n"
    "                        0.1000000000000000055511151231257827...) or hex\n"
    "                        (0x1.999999999999ap-4); inf, -inf and nan for the\n"
    "                        infinities and NaNs\n"
    "      --json            one JSON object a line (JSON Lines), the class always\n"
    "                        in it: {\"offset\":0,\"hex\":\"3f f8 00 00 00 00 00 00\",\n"
    "                        \"value\":\"1.5\",\"class\":\"normal\"}\n"
    "      --packed          two values of at most 4 bits a byte (float4-e2m1fn,\n"
    "                        MX FP4), the first in the low nibble; both have the\n"
    "                        byte's offset\n"
    "N is decimal, or hex after 0x. Bytes at the end that do not fill a value are\n"
    "reported.\n"
    "\n"
    "encode: reads lines (LF or CR LF) from FILE, or from standard input when FILE\n"
    "is absent or -, commits each into the Value field as the dialog would, and\n"
    "prints the Hex field's text, one line per accepted line. A rejected line, or\n"
    "one longer than a TEXT may be, is reported with its number, and the rest go\n"
    "on.\n"
    "  -t, --type=T          the type to encode (default double)\n"
    "      --raw             write the stored bytes in memory order instead (not\n"
    "                        to a terminal: redirect standard output)\n"
    "      --byte-order=ORDER  with --raw, write each value's bytes in ORDER\n"
    "      --ieee            read each line as C's strtod reads it, every digit\n"
    "                        counting, subnormals kept, hex floats (0x1.8p+0), inf\n"
    "                        and nan: dump --value=shortest | cut -f3 | encode\n"
    "                        --ieee --raw gives the bytes back\n"
    "      --strict          also reject a line with anything but white space\n"
    "                        around its number (12abc), with no number (abc), out\n"
    "                        of range, flushed to zero, overflowing to infinity,\n"
    "                        or an infinity where the type has none\n"
    "      --packed          write the values of a type of at most 4 bits two to a\n"
    "                        byte, the first in the low nibble (implies --raw; an\n"
    "                        odd last one fills its byte alone)\n"
    "\n"
    "find: reads FILE, or standard input when FILE is absent or -, and prints in\n"
    "dump's line format every value that matches VALUE (read as encode --ieee\n"
    "reads a line: both zeros match 0, nan every NaN), looking at every byte\n"
    "offset as a hex editor searches. A VALUE that begins with - follows --.\n"
    "find --ulps=2 0.3 data.bin shows the Doubles within 2 ULPs of 0.3.\n"
    "  -t, --type=T          the values' type (default double)\n"
    "      --ulps=N          also match values within N ULPs of VALUE\n"
    "      --abs=E           also match |x - VALUE| <= E\n"
    "      --rel=E           also match |x - VALUE| <= E |VALUE|\n"
    "      --range=A:B       match A <= x <= B instead, with no VALUE (A and B\n"
    "                        read as VALUE is; either may be empty)\n"
    "      --class=C         match every encoding of class C instead, with no\n"
    "                        VALUE: nan (every NaN), zero, subnormal, normal,\n"
    "                        infinity, quiet-nan, signalling-nan, the x87's\n"
    "                        (unnormal ...), unnormalized (IBM), dirty-zero and\n"
    "                        reserved-operand (VAX); with --range, those of\n"
    "                        class C in range\n"
    "      --class           add the class column, as dump does\n"
    "      --align=N         look at every Nth byte offset after --offset\n"
    "                        (default 1: at each)\n"
    "      --stride=N        look only where dump reads values, every N bytes\n"
    "      --offset=N        skip N bytes first\n"
    "      --count=N         stop after N matches\n"
    "      --big-endian      the values' bytes most significant first\n"
    "      --byte-order=ORDER  the order of each value's bytes, as for dump\n"
    "      --value=V         the value column, as for dump\n"
    "      --json            JSON Lines, as dump writes them\n"
    "  -v, --verbose         then how many values matched among how many, on\n"
    "                        standard error\n"
    "Exit status of find: 0 when something matched, 1 when nothing did, 2 on\n"
    "trouble.\n"
    "\n"
    "cmp: reads FILE1 and FILE2 (either may be - for standard input) as dump\n"
    "reads a file, both in step, and prints a line for each pair of values that\n"
    "differ: their offset, both Hex texts, both value texts and the ULP distance\n"
    "from the first to the second, separated by tabs. Two values differ when they\n"
    "are not equal as numbers (+0 and -0 are, and so are two NaNs) and are not\n"
    "within any tolerance given. Then, on standard error, how many values were\n"
    "compared and how many differ, and the largest |ULP distance| and its offset;\n"
    "a file that ends first is named (cmp: EOF on b.bin after 1000 values).\n"
    "cmp -t float --rel=1e-6 a.bin b.bin shows the floats that differ by more\n"
    "than a millionth.\n"
    "  -t, --type=T          the values' type (default double)\n"
    "      --ulps=N          pairs within N ULPs of each other do not differ\n"
    "      --abs=E           nor pairs with |x2 - x1| <= E\n"
    "      --rel=E           nor pairs with |x2 - x1| <= E |x1|\n"
    "      --nan-unequal     two NaNs differ\n"
    "      --stride=N        step N bytes from one value to the next, as for dump\n"
    "      --offset=N        skip N bytes of each file first\n"
    "      --count=N         compare N values at most\n"
    "      --big-endian      the values' bytes most significant first\n"
    "      --byte-order=ORDER  the order of each value's bytes, as for dump\n"
    "      --value=V         the value columns, as for dump\n"
    "      --json            one JSON object a line: {\"offset\":8,\"hex1\":...,\n"
    "                        \"hex2\":...,\"value1\":...,\"value2\":...,\"ulps\":\"+1\"}\n"
    "Exit status of cmp: 0 when nothing differs, 1 when something does or a file\n"
    "ends first, 2 on trouble.\n"
    "\n"
    "The ULP distance from one value to another is the count of representable\n"
    "values of the type between them, + when the second is greater: 0 from +0 to\n"
    "-0, 1 from 0 to the least subnormal, the two sides added across zero, 1 from\n"
    "the largest finite value to infinity; nan when either is a NaN; for an\n"
    "integer type the exact difference. A tolerance E (--abs, --rel) is read as C\n"
    "reads a number, inf included, but exactly, never rounded to the type (0.1 is\n"
    "1/10), and compared exactly; an infinity is within any tolerance only of\n"
    "itself. --rel takes E below 1e5000.\n"
    "\n"
    "Byte orders (ORDER): the letters of a value's bytes in the order they lie in\n"
    "the file, A the most significant. The default is the type's memory order:\n"
    "DCBA... (little-endian) for every type but VAX's, whose 16-bit words lie\n"
    "sign first (BADC, BADCFEHG). ABCD is big-endian (--big-endian), BADC and\n"
    "CDAB the word-swapped orders of Modbus devices; for 8 bytes DCBAHGFE is the\n"
    "old ARM (FPA) double, its high word first, each word little-endian. little\n"
    "and big may be given instead. The last --byte-order or --big-endian given\n"
    "counts.\n"
    "\n";

constexpr std::string_view kHelpEnd =
    "A format may also be given by its widths: eXmY, X exponent bits (1 to 15) and\n"
    "Y fraction bits (0 to 112), IEEE-like with the bias 2^(X-1)-1; then -bB for\n"
    "the bias B, and -fn (no infinities, the all-ones encoding its NaN), -fnuz (no\n"
    "infinities or -0, 80..0 its NaN) or -finite (every encoding finite): e5m10 is\n"
    "binary16, e4m3-b11-fnuz float8-e4m3b11fnuz. It takes the fewest bytes that\n"
    "hold its bits, in their low bits; bits above them are ignored when read and\n"
    "written as 0 (so too for float6 and float4), and its values must lie within\n"
    "binary128's range.\n"
    "Without infinities, an overflowing text gives the NaN (E4M3FN, FNUZ, E8M0) or\n"
    "the largest value of its sign (FP6, FP4, -finite); IBM and VAX refuse it (with\n"
    "--strict, saying their range). FNUZ and VAX read -0 as 0; E8M0 reads zero and\n"
    "negative values as its NaN. IBM rounds to 24 or 56 fraction bits of the\n"
    "normalized fraction, below its least normalized value to 0 or that value;\n"
    "VAX below its least value to 0. The facts table gives IBM's and VAX's bias\n"
    "as they state it (0.F x 16^(E-64), 0.1F x 2^(E-128)), their exponents as\n"
    "IEEE 754 does (d.ddd x radix^e: IBM -65 to 62, VAX F -128 to 126).\n"
    "\n"
    "Examples:\n"
    "  quorvex-cli dump -t ibm32 --big-endian --offset 3840 --count 500 line.sgy\n"
    "                        the first 500 samples of a SEG-Y file's first trace\n"
    "                        (after its 3600 header bytes and the trace's 240):\n"
    "                        IBM floats, most significant byte first\n"
    "  quorvex-cli dump -t float4-e2m1fn --packed --class block.bin\n"
    "                        an MX FP4 block, two values a byte\n"
    "  quorvex-cli --list-types --long -t float8-e4m3fnuz -t e5m10\n"
    "                        the facts of two formats (--json: as JSON)\n"
    "\n"
    "Output goes out whenever the input waits, so that a co-process gets each\n"
    "answer at once: (echo 1.5; sleep 5) | quorvex-cli encode prints its line now.\n"
    "Standard output may not be the input file (dump x >> x). SIGINT, SIGTERM and\n"
    "SIGHUP erase the progress line, write the whole lines formatted so far that\n"
    "the output takes within half a second, and end the program by that signal.\n"
    "On a terminal, texts from the command line are shown with control and\n"
    "non-UTF-8 bytes escaped (\\x1b).\n"
    "\n"
    "Exit status:\n"
    "  0  success\n"
    "  1  a text or line was rejected, or bytes were left over; find: nothing\n"
    "     matched; cmp: something differs or a file ends first\n"
    "  2  a usage error, an input that cannot be read, an output file that is the\n"
    "     input file, a failed write, or memory exhausted\n";

// What a type is, from its row: "2 bytes, two's complement",
// "4 bytes, binary float of 1+8+23 bits" (sign, exponent and significand
// fields as stored).
std::string type_description(const TypeMode& info) {
  std::string text = std::to_string(info.bytes) + (info.bytes == 1 ? " byte, " : " bytes, ");
  if (info.is_integer()) return text + (info.is_signed ? "two's complement" : "unsigned");
  const BinaryFormat& f = *info.format;
  if (f.value_bits() < 8) text = std::to_string(f.value_bits()) + " bits in 1 byte, ";
  text += f.radix_bits != 1               ? "IBM hex float of "
          : f.specials == Specials::Vax   ? "VAX float of "
          : f.explicit_integer_bit        ? "x87 extended of "
                                          : "binary float of ";
  text += f.sign_bit ? "1+" : "";
  text += std::to_string(f.exponent_bits) + "+" + std::to_string(f.stored_bits()) + " bits";
  switch (f.specials) {
    case Specials::Ieee: break;
    case Specials::NanOnly: text += f.sign_bit ? ", no infinity" : ", unsigned"; break;
    case Specials::Fnuz: text += ", FNUZ"; break;
    case Specials::Finite: text += f.radix_bits != 1 ? "" : ", finite"; break;
    case Specials::Vax: text += ", words swapped"; break;
  }
  return text;
}

// The type list, from kAllTypeModes: each type's names, what it is, and the
// Hex text of an example value, as a Value commit of it gives.
std::string types_help() {
  std::string text = "Types (T): size, the bits of the sign, exponent and significand fields, and\n"
                     "the Hex text of an example:\n";
  for (const TypeMode& info : kAllTypeModes) {
    std::string names = "  " + std::string(info.command_name);
    if (!info.alias.empty()) names += ", " + std::string(info.alias);
    const std::string_view example = !info.is_integer() ? "1.5" : info.is_signed ? "-2" : "200";
    ValueStore store;
    TypeMode mode = kInitialTypeMode;
    select_type_mode(store, mode, info);
    std::string hex;
    for (const FieldUpdate& u : commit(store, mode, FieldId::Value, example).updates)
      if (u.field == FieldId::Hex) hex = u.text.view();
    std::string line = names + std::string(names.size() < 24 ? 24 - names.size() : 1, ' ') + type_description(info);
    const std::string shown = std::string(example) + " is " + hex;
    line += line.size() + 2 + shown.size() <= 79 ? "; " + shown : ";\n" + std::string(24, ' ') + shown;
    text += line + "\n";
  }
  return text;
}

const std::string& help_text() {
  // Built once, on the first call, so runs that never show the help do not pay for the commits
  // behind the type list. The reference returned stays valid until the program ends.
  static const std::string help = std::string(kHelpStart) + types_help() + std::string(kHelpEnd);
  return help;
}

}  // namespace

int print_help(const CliEnvironment& env) { return write_standard_output(env, help_text()); }

int print_version(const CliEnvironment& env) {
  // The pieces join into one literal at compile time, which works only while the three macros
  // expand to string literals.
  return write_standard_output(env,
                               "quorvex-cli (Quorvex) " QUORVEX_VERSION "\n" QUORVEX_COPYRIGHT "\n" QUORVEX_LICENSE "\n");
}

// Takes `message` without a final newline and adds no escaping of its own, so text from the
// command line has to be made fit to show before it gets here.
int usage_error(const CliEnvironment& env, std::string_view message) {
  std::string text = "quorvex-cli: ";
  text += message;
  text += "\nTry 'quorvex-cli --help' for more information.\n";
  // Both lines go out in a single write. Its result is not looked at: the status is kExitTrouble
  // either way, and there is no other place to report to.
  env.standard_error.write(text);
  return kExitTrouble;
}

}  // namespace quorvex
