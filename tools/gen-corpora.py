#!/usr/bin/env python3
"""Writes the action-sequence corpus of quorvex-cli and the fuzz seed corpora.

    tools/gen-corpora.py        rewrites tools/cli-corpus.txt, fuzz/corpus/operations/,
                                fuzz/corpus/conversions/ and fuzz/corpus/streams/

The output depends on nothing but this file: the random sequences come from
a fixed splitmix64 stream, so running it again gives the same bytes.

tools/cli-corpus.txt holds one action sequence a line, as a JSON array of
quorvex-cli arguments; each character stands for one byte (code points 0 to
255, so "\\u00ff" is the byte ff): first the sequences of the five types
of the dialog, then those of the types only quorvex-cli offers, with
--strict and --json (so the five's lines stay where they were).  The
operations seeds are the hand-made
sequences below in the input format of fuzz/operations_fuzz.cpp, with
stepping to the neighbours above and below ("up", "down", which the CLI
does not have) from the hex texts of each type mode; the
conversions seeds are the encodings and texts below in the input format of
fuzz/conversions_fuzz.cpp; the streams seeds are files of those encodings
and lines of those texts in the input format of fuzz/streams_fuzz.cpp.
"""
import json
import pathlib
import shutil

ROOT = pathlib.Path(__file__).resolve().parent.parent

TYPES = ["short", "long", "float", "double", "long-double"]
BYTES = {"short": 2, "long": 4, "float": 4, "double": 8, "long-double": 10}

# Value texts worth committing in each type mode: the ends of each range,
# just beyond them, rounding and underflow boundaries, specials, malformed
# texts that still pass the pre-check, and rejected ones.
VALUES = {
    "short": ["0", "-0", "1", "-1", "32767", "-32768", "32768", "-32769", "65535", "65536",
              "70000", "99999", "1e5", "1.9", "+-5", "- 5", "abc", "", "-", "12abc", " \t7"],
    "long": ["0", "2147483647", "-2147483648", "2147483648", "-2147483649", "4294967295",
             "4294967296", "4294967297", "99999999999999999999", "-1", "1.9", "+7", "\v-12"],
    "float": ["0.1", "-0", "3.4028235e38", "3.40282347e+38", "3.4028236e38", "1e39",
              "1.17549435e-38", "1.1754942e-38", "1e-40", "1.4e-45", "7e-46", "1e-400",
              "16777217", "nan", "-nan", "inf", "-Infinity", "0x1p3", "2.71828175", "e5"],
    "double": ["0.1", "1.5", "1e400", "-1e400", "1e-400", "-1e-400", "2.2250738585072014e-308",
               "2.2250738585072012e-308", "2.2250738585072011e-308", "4.9e-324",
               "1.7976931348623158e308", "1.7976931348623159e308", "9007199254740993.00001",
               "9007199254740993", "123456789012345678901234567890", "12abc", " 12", "1e", "1e+",
               "1e+-5", "-.", "e5", "0x1p3", "-0.0", "NaN", "nanny", "infinite", "in",
               "0.000000000000000000000000000001", "100000000000000000000000000000000",
               "99999999999999999999999", "1e99999999999999999999", "-1e-99999999999999999999"],
    "long-double": ["0.1", "2.718281828459045", "3.4e-4932", "3.3e-4932", "-1e-4950",
                    "3.3621031431120935063e-4932", "3.3621031431120935062e-4932",
                    "1.18973149535723176502e+4932", "1.18973149535723176508e4932", "1.2e4932",
                    "1e5000", "1e400", "nan", "-inf", "123456789012345678901234567890",
                    "1.00000000000000000000000000001", "0.000000000000000000000000000001",
                    "18446744073709551615", "18446744073709551617", "-0", "9.99997e-3539"],
}

# Malformed texts: rejected by the pre-check in every type mode.
REJECTED_VALUES = ["1e5e", "1.2.3", "+1-2+3", "E.e", "..", "---"]

# Hex texts, most significant byte first, worth committing in each mode.
HEX = {
    "short": ["7f ff", "80 00", "ff ff", "00 00", "1 A2", "  1\tA2  ", "0 0"],
    "long": ["7f ff ff ff", "80 00 00 00", "ff ff ff ff", "8b 14 57 69", "01 02 03 04"],
    "float": ["7f 7f ff ff", "00 00 00 01", "00 7f ff ff", "00 80 00 00", "7f 80 00 00",
              "ff 80 00 00", "7f c0 00 00", "7f 80 00 01", "ff ff ff ff", "3d cc cc cc",
              "4c eb 79 a3", "80 00 00 00"],
    "double": ["7f ef ff ff ff ff ff ff", "00 00 00 00 00 00 00 01", "00 0f ff ff ff ff ff ff",
               "00 10 00 00 00 00 00 00", "7f f0 00 00 00 00 00 00", "ff f0 00 00 00 00 00 00",
               "7f f8 00 00 00 00 00 00", "ff f8 00 00 00 00 00 00", "7f f0 00 00 00 00 00 01",
               "3f a9 99 99 99 99 99 9a", "43 0c 6b f5 26 34 00 00", "43 11 8b 54 f2 2a eb 00",
               "3f b9 99 99 99 99 99 99", "80 00 00 00 00 00 00 00", "3f f8 0 0 0 0 0 0"],
    "long-double": ["7f fe ff ff ff ff ff ff ff ff", "00 00 00 00 00 00 00 00 00 01",
                    "00 00 80 00 00 00 00 00 00 00", "00 01 80 00 00 00 00 00 00 00",
                    "7f ff 80 00 00 00 00 00 00 00", "ff ff 80 00 00 00 00 00 00 00",
                    "7f ff c0 00 00 00 00 00 00 00", "ff ff c0 00 00 00 00 00 00 00",
                    "7f ff 00 00 00 00 00 00 00 00", "7f ff 40 00 00 00 00 00 00 01",
                    "40 00 40 00 00 00 00 00 00 00", "40 00 00 00 00 00 00 00 00 00",
                    "40 00 ad f8 54 58 a2 bb 4a 9a", "40 12 f4 23 f8 00 00 00 00 00",
                    "3f f2 81 74 2d f0 88 c2 08 00", "3f fb cc cc cc cc cc cc d0 00",
                    "40 3f 80 00 00 00 00 00 00 00", "80 00 00 00 00 00 00 00 00 00",
                    "12 16 81 a4 80 e9 09 5b 3e 88"],
}

# The types only quorvex-cli offers, by the name -t takes (each alias
# too), and their sizes.  Their texts are read as strtod and strtoull read
# them, up to 256 characters.
IEEE_TYPES = ["int8", "uint8", "uint16", "uint32", "int64", "uint64", "binary16", "bfloat16",
              "float8-e5m2", "float8-e4m3fn", "binary128"]
ALIASES = {"half": "binary16", "quad": "binary128"}
ALL_TYPES = TYPES + IEEE_TYPES
BYTES.update({"int8": 1, "uint8": 1, "uint16": 2, "uint32": 4, "int64": 8, "uint64": 8, "binary16": 2,
              "bfloat16": 2, "float8-e5m2": 1, "float8-e4m3fn": 1, "binary128": 16})

_INTEGER_TEXTS = ["0", "-0", "1", "-1", "+7", " \t9", "1.5", "1e2", "12abc", "abc", "", "-", "0x", "0x1g",
                  "007", "99999999999999999999999999"]
_FLOAT_TEXTS = ["0.1", "-0", "1", "1.5", "nan", "-nan", "NaN(123)", "inf", "-Infinity", "infinite", "12abc",
                "abc", "", "1e", "0x", "0x1.8p+0", " \t2.5", "1e-999999999", "1e999999999",
                "0.1" + "0" * 60 + "1"]
# Each type's ends, just beyond them, rounding and underflow boundaries
# (ties to even among them), subnormals and hex floats.
VALUES.update({
    "int8": _INTEGER_TEXTS + ["127", "-128", "128", "-129", "255", "0x7f", "-0x80", "0x80", "0XFF"],
    "uint8": _INTEGER_TEXTS + ["255", "256", "0xff", "0x100", "-255", "128"],
    "uint16": _INTEGER_TEXTS + ["65535", "65536", "0xffff", "0x10000", "32768", "-65535"],
    "uint32": _INTEGER_TEXTS + ["4294967295", "4294967296", "0xffffffff", "0x100000000", "2147483648"],
    "int64": _INTEGER_TEXTS + ["9223372036854775807", "-9223372036854775808", "9223372036854775808",
                               "-9223372036854775809", "0x7fffffffffffffff", "-0x8000000000000000",
                               "18446744073709551616"],
    "uint64": _INTEGER_TEXTS + ["18446744073709551615", "18446744073709551616", "0xffffffffffffffff",
                                "0x10000000000000000", "9223372036854775808", "-18446744073709551615"],
    "binary16": _FLOAT_TEXTS + ["65504", "65519", "65520", "65536", "1e5", "2049", "2051", "6.1035156e-05",
                                "6.0975552e-05", "5.9604645e-08", "2.9802322387695312e-08",
                                "2.9802322387695313e-08", "1e-8", "0x1.ffcp15", "0x1.ffep15", "0x1p-24",
                                "0x1p-25", "0x1.0000000001p-25", "3.14159"],
    "bfloat16": _FLOAT_TEXTS + ["3.3895314e38", "3.3961776e38", "3.3961777e38", "1e39", "1.1754944e-38",
                                "1.1709e-38", "9.1835496e-41", "4.5917748e-41", "4.6e-41", "257", "259",
                                "0x1.fep127", "0x1.ffp127", "0x1p-133", "0x1p-134", "0x1.01p-134"],
    "float8-e5m2": _FLOAT_TEXTS + ["57344", "61439", "61440", "1e5", "6.1035156e-05", "4.5776367e-05",
                                   "1.5258789e-05", "7.62939453125e-06", "7.7e-06", "1.25", "1.125",
                                   "1.375", "0x1.8p15", "0x1.cp15", "0x1p-16", "0x1p-17"],
    "float8-e4m3fn": _FLOAT_TEXTS + ["448", "-448", "449", "464", "465", "480", "240", "256", "0.015625",
                                     "0.013671875", "0.001953125", "0.0009765625", "0.00098", "1.0625",
                                     "1.1875", "0x1.cp8", "0x1.ep8", "0x1p-9", "0x1p-10"],
    "binary128": _FLOAT_TEXTS + [
        "1.18973149535723176508575932662800702e4932", "1.18973149535723176508575932662800707e4932",
        "1.18973149535723176508575932662800708e4932", "1.2e4932", "3.36210314311209350626267781732175260e-4932",
        "3.36210314311209350626267781732175259e-4932", "6.475175119438025110924438958227646552e-4966",
        "3.2375875597190125554622194791138232762e-4966", "3.2375875597190125554622194791138232763e-4966",
        "1e-5000", "0x1.ffffffffffffffffffffffffffffp16383", "0x1p-16494", "0x1p-16495", "0x1.0000001p-16495",
        "3.14159265358979323846264338327950288419716939937510", "10384593717069655257060992658440193",
        "10384593717069655257060992658440193.5", "1e400", "1" * 256, "1" * 257, "0." + "0" * 253 + "1",
        "2.718281828459045235360287471352662497757247093699959574966967627724076630353547594571382178525166427"],
})
VALUES["half"], VALUES["quad"] = ["1", "65504", "1e-7", "nan"], ["1", "0.1", "1e-4940", "-inf"]

# Hex texts, most significant byte first.
HEX.update({
    "int8": ["7f", "80", "ff", "00", "1", " 2a "],
    "uint8": ["ff", "00", "80", "7f"],
    "uint16": ["ff ff", "80 00", "0 1", "12 34"],
    "uint32": ["ff ff ff ff", "80 00 00 00", "7f ff ff ff", "00 00 00 01"],
    "int64": ["7f ff ff ff ff ff ff ff", "80 00 00 00 00 00 00 00", "ff ff ff ff ff ff ff ff", "0 0 0 0 0 0 0 1"],
    "uint64": ["ff ff ff ff ff ff ff ff", "80 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00"],
    "binary16": ["7b ff", "00 01", "03 ff", "04 00", "7c 00", "fc 00", "7e 00", "7c 01", "fe 01", "80 00",
                 "3c 00", "2e 66", "80 01"],
    "bfloat16": ["7f 7f", "00 01", "00 7f", "00 80", "7f 80", "ff 80", "7f c0", "7f 81", "3d cd", "80 00",
                 "3f 80"],
    "float8-e5m2": ["7b", "01", "03", "04", "7c", "fc", "7e", "7d", "ff", "80", "3c", "00"],
    "float8-e4m3fn": ["7e", "7f", "ff", "fe", "01", "07", "08", "78", "38", "80", "00", "f8"],
    "binary128": ["7f fe" + " ff" * 14, "00" + " 00" * 14 + " 01", "00 00" + " ff" * 14,
                  "00 01" + " 00" * 14, "7f ff" + " 00" * 14, "ff ff" + " 00" * 14,
                  "7f ff 80" + " 00" * 13, "7f ff" + " 00" * 13 + " 01", "3f ff" + " 00" * 14,
                  "3f fb" + " 99" * 13 + " 9a", "80" + " 00" * 15, "40 00 92 1f b5 44 42 d1 84 69 89 8c c5 17 01 b8"],
})
HEX["half"], HEX["quad"] = ["3c 00"], ["3f ff" + " 00" * 14]

# Hex texts that no type mode accepts, and ones that only some accept.
REJECTED_HEX = ["41", "1234", "123 4", "0x12 34", "12,34", "12 34 56", "", "   ", "12 3g",
                "12 \u00a034", "1 2 3 4 5 6 7 8 9 10 11"]
ANY_LENGTH_HEX = ["01 02 03 04", "01 02", "1 2 3 4 5 6 7 8", "0 1 2 3 4 5 6 7 8 9",
                  "\t01\n02\v03\f04\r", "ff ff ff ff ff ff ff ff ff ff"]

# The documented examples, as whole sequences.
EXAMPLES = [
    [],
    ["-t", "short"], ["-t", "long"], ["-t", "float"], ["-t", "double"], ["-t", "long-double"],
    ["-t", "short", "-t", "double"],
    ["-t", "long-double", "-t", "double"],
    ["-t", "long-double", "-t", "long-double"],
    ["-t", "short", "-t", "long-double"],
    ["-x", "7f f0 00 00 00 00 00 01", "-t", "long-double"],
    ["-t", "long-double", "-x", "40 00 ad f8 54 58 a2 bb 48 00"],
    ["-t", "short", "-x", "41"],
    ["-t", "short", "-v", "70000"],
    ["-t", "short", "-v", "70000", "-t", "long"],
    ["-t", "float", "-v", "0.1", "-t", "float"],
    ["-t", "short", "-x", "00 00", "-t", "double"],
    ["-t", "short", "-x", "1 A2"], ["-t", "short", "-s", "1 A2"],
    ["-x", "3f f8 0 0 0 0 0 0"],
    ["-v", "1.5"],
    ["-s", "69 57 14 8b 0a bf 05 40 "],
    ["--type=float", "--value=0.1"],
    ["-t", "long", "-v", "1e5e", "-x", "1 2 3 4"],
    ["-t", "long-double", "-v", "0.1", "-t", "double", "-t", "long-double"],
    ["-t", "long-double", "-x", "12 16 81 a4 80 e9 09 5b 3e 88", "-t", "long-double"],
]

# Usage errors and help: the same text and status 2 (or 0) on every build.
USAGE = [["--help"], ["-h", "-t", "short"], ["--type", "int"], ["-t"], ["-q"], ["-v"],
         ["-v", "x" * 35], ["--hex=1 2", "--bogus"],
         ["-tfloat", "-v0.1"], ["--ty=short", "--val", "7", "--"], ["-x", "--"], ["--version"],
         ["--h"], ["--v", "1"], ["--help=1"], ["--", "x"], ["dump", "--bogus"], ["encode", "-t", "quad"]]


def byte_text(codes):
    return "".join(chr(c) for c in codes)


class SplitMix64:
    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        return z ^ (z >> 31)

    def below(self, n):
        return self.next() % n

    def pick(self, items):
        return items[self.below(len(items))]


def systematic():
    """Every field of every type mode with each of its texts."""
    seqs = []
    for t in TYPES:
        for v in VALUES[t] + REJECTED_VALUES:
            seqs.append(["-t", t, "-v", v])
        for h in HEX[t]:
            seqs.append(["-t", t, "-x", h])
            seqs.append(["-t", t, "-s", " ".join(reversed(h.split()))])
        for h in REJECTED_HEX + ANY_LENGTH_HEX:
            seqs.append(["-t", t, "-x", h])
            seqs.append(["-t", t, "-s", h])
    # Every change of type mode from every type mode, after a value that
    # fills all ten bytes.
    for a in TYPES:
        for b in TYPES:
            seqs.append(["-t", "long-double", "-v", "-1.2345678901234567891e-300", "-t", a, "-t", b])
    return seqs


def random_text(rng):
    kind = rng.below(4)
    if kind == 0:  # any bytes but NUL, which an argument cannot hold
        return byte_text(1 + rng.below(255) for _ in range(rng.below(35)))
    if kind == 1:  # a random hex text
        groups = ["%x" % rng.below(256) if rng.below(2) else "%02X" % rng.below(256)
                  for _ in range(1 + rng.below(10))]
        return rng.pick([" ", "  ", "\t"]).join(groups)[:34]
    if kind == 2:  # a random decimal text
        digits = "".join(str(rng.below(10)) for _ in range(1 + rng.below(25)))
        point = rng.below(len(digits) + 1)
        text = rng.pick(["", "-", "+"]) + digits[:point] + "." + digits[point:]
        if rng.below(2):
            text += "e" + rng.pick(["", "-", "+"]) + str(rng.below(5000))
        return text[:34]
    t = rng.pick(TYPES)
    return rng.pick(VALUES[t] + HEX[t])


def randomised(count):
    rng = SplitMix64(0x51A7E5)
    seqs = []
    for _ in range(count):
        seq = []
        for _ in range(1 + rng.below(6)):
            action = rng.below(4)
            if action == 0:
                seq += ["-t", rng.pick(TYPES)]
            else:
                seq += [["-x", "-s", "-v"][action - 1], random_text(rng)]
        seqs.append(seq)
    return seqs


def ieee_systematic():
    """The types only quorvex-cli offers, as systematic() does the five, and
    with --strict (which refuses a text read in part, out of range, flushed
    or overflowing) and --json (one object, with --explain every line)."""
    seqs = []
    for t in IEEE_TYPES + list(ALIASES):
        for v in VALUES[t] + (REJECTED_VALUES if t in IEEE_TYPES else []):
            seqs.append(["-t", t, "-v", v])
            seqs.append(["--strict", "-t", t, "-v", v])
        for v in VALUES[t][::3]:
            seqs.append(["-t", t, "--json", "-v", v])
            seqs.append(["-t", t, "-v", v, "--strict", "--json"])
        for h in HEX[t]:
            seqs.append(["-t", t, "-x", h])
            seqs.append(["-t", t, "-s", " ".join(reversed(h.split()))])
            seqs.append(["--json", "-t", t, "-x", h])
        if t in ALIASES:
            continue
        for h in REJECTED_HEX + ANY_LENGTH_HEX:
            seqs.append(["-t", t, "-x", h])
            seqs.append(["-t", t, "-s", h])
    # A rejected text and then an accepted one: --strict stops at the first.
    for t in ("int8", "binary16", "binary128"):
        seqs.append(["--strict", "-t", t, "-v", "12abc", "-v", "1"])
        seqs.append(["-t", t, "-v", "12abc", "-v", "1", "--strict", "--json"])
    # Every change of type mode to and from the new ones, after values that
    # fill all sixteen bytes or all ten.
    for a in ALL_TYPES:
        seqs.append(["-t", "binary128", "-v", "-1.234567890123456789012345678901234e-300", "-t", a])
        seqs.append(["-t", "long-double", "-v", "-1.2345678901234567891e-300", "-t", a, "-t", "binary128"])
        seqs.append(["-t", a, "-x", " ".join(["a5"] * BYTES[a]), "-t", "binary128", "-t", "float8-e4m3fn"])
        seqs.append(["-t", a, "-v", "-2", "-t", "uint64", "-t", "half"])
    # The type list and usage errors of the new options.
    seqs += [["--list-types"], ["--list-types", "-t", "quad"], ["--json"], ["--strict"], ["--json", "--json"],
             ["--json=1"], ["--strict=yes"], ["--js", "-t", "half", "-v", "1"], ["--st", "-v", "1e400"],
             ["-t", "half", "-t", "binary17"], ["-t", "Half"], ["-t", "float8"], ["-t", "int128"],
             ["-t", "uint8", "-v", "x" * 256], ["-t", "uint8", "-v", "x" * 257], ["--json", "-q"],
             ["-t", "quad", "-x", "00"], ["--explain", "--json", "-t", "quad", "-v", "0.1", "--bogus"]]
    return seqs


def ieee_random_text(rng, t):
    kind = rng.below(4)
    if kind == 0:  # any bytes but NUL
        return byte_text(1 + rng.below(255) for _ in range(rng.below(70)))
    if kind == 1:  # a hex text of about the type's size
        count = max(1, BYTES[t] + rng.below(3) - 1)
        return " ".join("%02x" % rng.below(256) for _ in range(count))
    if kind == 2:  # a decimal or hex float text, up to 60 digits
        if rng.below(4) == 0:
            text = "0x" + "".join("%x" % rng.below(16) for _ in range(1 + rng.below(30)))
            return rng.pick(["", "-"]) + text + "p" + rng.pick(["", "-", "+"]) + str(rng.below(17000))
        digits = "".join(str(rng.below(10)) for _ in range(1 + rng.below(60)))
        point = rng.below(len(digits) + 1)
        text = rng.pick(["", "-", "+"]) + digits[:point] + "." + digits[point:]
        if rng.below(2):
            text += "e" + rng.pick(["", "-", "+"]) + str(rng.below(5000))
        return text
    u = rng.pick(ALL_TYPES)
    return rng.pick(VALUES[u] + HEX[u])


def ieee_randomised(count):
    """Random sequences over every type, with --json and --strict at times;
    a stream of its own, so that randomised() stays as it was."""
    rng = SplitMix64(0x1EEE754)
    seqs = []
    for _ in range(count):
        seq = []
        t = rng.pick(IEEE_TYPES)
        for _ in range(1 + rng.below(6)):
            action = rng.below(5)
            if action == 0:
                t = rng.pick(ALL_TYPES + list(ALIASES))
                seq += ["-t", t]
            elif action == 4:
                seq.append(rng.pick(["--json", "--strict"]))
            else:
                seq += [["-x", "-s", "-v"][action - 1], ieee_random_text(rng, ALIASES.get(t, t))]
        seqs.append(seq)
    return seqs


# The formats of machine-learning and legacy data, after all of the above
# (so that their lines stay where they were): the rows of the type table in
# its order, then formats given by their widths.
FORMAT_TYPES = ["float8-e4m3", "float8-e3m4", "float8-e4m3fnuz", "float8-e5m2fnuz", "float8-e4m3b11fnuz",
                "float8-e8m0fnu", "float6-e2m3fn", "float6-e3m2fn", "float4-e2m1fn", "int128", "uint128", "ibm32",
                "ibm64", "vax-f", "vax-d", "vax-g"]
WIDTH_TYPES = ["e5m10", "e4m3-b11-fnuz", "e3m2-finite", "e4m3-fnuz", "e2m1-fn", "e8m0", "e11m52", "e15m112",
               "e6m9-b40-finite", "e2m0"]
BYTES.update({t: b for t, b in zip(FORMAT_TYPES, [1] * 9 + [16, 16, 4, 8, 4, 8, 8])})
BYTES.update({"e5m10": 2, "e4m3-b11-fnuz": 1, "e3m2-finite": 1, "e4m3-fnuz": 1, "e2m1-fn": 1, "e8m0": 2,
              "e11m52": 8, "e15m112": 16, "e6m9-b40-finite": 2, "e2m0": 1})
_FORMAT_FLOAT_TEXTS = _FLOAT_TEXTS + ["1e-50", "-1e-50", "1e300", "-1e300", "0x1p-127", "0x1p-128", "0x1.8p-127",
                                      "3e-39", "5e-79", "2.7e-79", "2.6989e-79", "7.237005e75", "7.3e75",
                                      "1.7014117e38", "1.71e38", "8.988465674311579e307", "9e307", "5.6e-309",
                                      "2.9e-39", "2.938735877e-39", "1.469e-39"]
VALUES.update({
    "float8-e4m3": _FORMAT_FLOAT_TEXTS + ["240", "247", "248", "256", "0.015625", "0.0009765625", "0.00048828125"],
    "float8-e3m4": _FORMAT_FLOAT_TEXTS + ["15.5", "15.75", "15.76", "16", "0.25", "0.015625", "0.0078125"],
    "float8-e4m3fnuz": _FORMAT_FLOAT_TEXTS + ["240", "248", "249", "-0", "0.0078125", "0.0009765625", "0.00048828125"],
    "float8-e5m2fnuz": _FORMAT_FLOAT_TEXTS + ["57344", "61439", "61440", "1.52587890625e-05", "7.62939453125e-06"],
    "float8-e4m3b11fnuz": _FORMAT_FLOAT_TEXTS + ["30", "31", "31.5", "0.0009765625", "0.0001220703125"],
    "float8-e8m0fnu": _FORMAT_FLOAT_TEXTS + ["3", "1.5", "6", "0.75", "1.7014118346046923e38", "2.6e38", "2.56e38"],
    "float6-e2m3fn": _FORMAT_FLOAT_TEXTS + ["7.5", "7.75", "7.76", "8", "-100", "0.125", "0.0625", "0.0626"],
    "float6-e3m2fn": _FORMAT_FLOAT_TEXTS + ["28", "30", "31", "-1000", "0.0625", "0.03125", "0.03126"],
    "float4-e2m1fn": _FORMAT_FLOAT_TEXTS + ["6", "7", "7.1", "-9", "0.5", "0.25", "0.26", "2.5", "5"],
    "int128": _INTEGER_TEXTS + ["170141183460469231731687303715884105727", "-170141183460469231731687303715884105728",
                                "170141183460469231731687303715884105728", "0x" + "f" * 32, "-0x8" + "0" * 31],
    "uint128": _INTEGER_TEXTS + ["340282366920938463463374607431768211455", "340282366920938463463374607431768211456",
                                 "0x" + "f" * 32, "0x1" + "0" * 32, "-1"],
    "ibm32": _FORMAT_FLOAT_TEXTS + ["0.1", "1", "16", "0.0625", "4294967295", "7.2370051e75", "7.2370056e75"],
    "ibm64": _FORMAT_FLOAT_TEXTS + ["0.1", "1", "16", "3.141592653589793238", "7.237005577332262e75"],
    "vax-f": _FORMAT_FLOAT_TEXTS + ["0.1", "1", "2.9387358e-39", "1.4693679e-39", "1.70141173e38", "1.7014118e38"],
    "vax-d": _FORMAT_FLOAT_TEXTS + ["0.1", "1", "2.9387358770557188e-39", "1.70141183460469229e38"],
    "vax-g": _FORMAT_FLOAT_TEXTS + ["0.1", "1", "5.562684646268003e-309", "2.781342323134e-309"],
})
for _t in WIDTH_TYPES:
    VALUES[_t] = _FORMAT_FLOAT_TEXTS[::4] + ["65504", "65520", "1e-7", "448", "480", "6"]
HEX.update({
    "float8-e4m3": ["77", "78", "7f", "f8", "01", "80"], "float8-e3m4": ["6f", "70", "71", "01", "80"],
    "float8-e4m3fnuz": ["80", "7f", "00", "01", "ff"], "float8-e5m2fnuz": ["80", "7f", "01", "ff"],
    "float8-e4m3b11fnuz": ["80", "7f", "01", "ff"], "float8-e8m0fnu": ["00", "7f", "fe", "ff"],
    "float6-e2m3fn": ["1f", "3f", "20", "c0", "ff"], "float6-e3m2fn": ["1f", "3f", "20", "01"],
    "float4-e2m1fn": ["07", "0f", "08", "f1", "ff"],
    "int128": ["7f" + " ff" * 15, "80" + " 00" * 15, "ff" + " ff" * 15],
    "uint128": ["ff" + " ff" * 15, "00" + " 00" * 15],
    "ibm32": ["41 10 00 00", "41 01 00 00", "00 00 00 01", "80 00 00 00", "7f ff ff ff", "00 10 00 00", "c2 76 a0 00"],
    "ibm64": ["41 10 00 00 00 00 00 00", "40 19 99 99 99 99 99 9a", "00 00 00 00 00 00 00 01"],
    "vax-f": ["40 80 00 00", "00 00 00 01", "80 00 00 00", "7f ff ff ff", "00 80 00 00", "c0 c0 00 00"],
    "vax-d": ["40 80 00 00 00 00 00 00", "80 00 00 00 00 00 00 00", "7f ff ff ff ff ff ff ff"],
    "vax-g": ["40 10 00 00 00 00 00 00", "80 00 00 00 00 00 00 00", "00 10 00 00 00 00 00 00"],
})
for _t in WIDTH_TYPES:
    HEX[_t] = [" ".join(["7f"] + ["ff"] * (BYTES[_t] - 1)), " ".join(["80"] + ["00"] * (BYTES[_t] - 1)),
               " ".join(["00"] * (BYTES[_t] - 1) + ["01"])]


def formats_systematic():
    """The formats of machine-learning and legacy data, as ieee_systematic() does its types."""
    seqs = []
    for t in FORMAT_TYPES + WIDTH_TYPES:
        for i, v in enumerate(VALUES[t]):
            seqs.append(["-t", t, "-v", v])
            if i % 3 == 0:
                seqs.append(["--strict", "-t", t, "-v", v])
        for v in VALUES[t][1::8]:
            seqs.append(["-t", t, "--json", "-v", v])
        for h in HEX[t]:
            seqs.append(["-t", t, "-x", h])
            seqs.append(["-t", t, "-s", " ".join(reversed(h.split()))])
        for h in ["41", "1 2 3 4", "01 02 03 04 05 06 07 08"]:
            seqs.append(["-t", t, "-x", h])
        seqs.append(["-t", "binary128", "-v", "-1.234567890123456789012345678901234e-300", "-t", t])
        seqs.append(["-t", t, "-x", " ".join(["a5"] * BYTES[t]), "-t", "binary128"])
        seqs.append(["-t", t, "--list-types", "--long"])
        seqs.append(["-t", t, "--list-types", "--long", "--json"])
    seqs += [["--list-types", "--long"], ["--list-types", "--long", "--json"], ["--long"], ["--list-types", "--json"],
             ["--list-types", "--long", "-t", "bogus"], ["--list-types", "--bogus"], ["-t", "e16m3"], ["-t", "e4m3-fn-fn"],
             ["-t", "e15m112-b0"], ["-t", "e0m1"], ["-t", "e4m113"], ["-t", "E4M3"]]
    return seqs


def formats_randomised(count):
    rng = SplitMix64(0xF0F8)
    seqs = []
    everything = FORMAT_TYPES + WIDTH_TYPES
    for _ in range(count):
        seq = []
        t = rng.pick(everything)
        seq += ["-t", t]
        for _ in range(1 + rng.below(4)):
            action = rng.below(5)
            if action == 0:
                t = rng.pick(everything)
                seq += ["-t", t]
            elif action == 4:
                seq.append(rng.pick(["--json", "--strict"]))
            else:
                text = ieee_random_text(rng, "binary16") if rng.below(2) else rng.pick(VALUES[t] + HEX[t])
                seq += [["-x", "-s", "-v"][action - 1], text]
        seqs.append(seq)
    return seqs


def cli_corpus():
    # The new types' sequences come after the five's, which stay as they were.
    seqs = EXAMPLES + systematic() + USAGE + randomised(300) + ieee_systematic() + ieee_randomised(200)
    seqs += formats_systematic() + formats_randomised(120)
    unique, seen = [], set()
    for s in seqs:
        key = json.dumps(s)
        if key not in seen:
            seen.add(key)
            unique.append(s)
    return unique


# --- fuzz seeds --------------------------------------------------------------

OPERATION_CODES = {"-t": 0, "-x": 1, "-s": 2, "-v": 3}
STEP_CODES = {"up": 0x84, "down": 0x80}


def step_sequences():
    """From each hex text of each type mode: up twice, down three times, up
    again; and the same from a Value commit of each type's texts."""
    steps = ["up", "up", "down", "down", "down", "up"]
    seqs = []
    for t in TYPES:
        for h in HEX[t]:
            seqs.append(["-t", t, "-x", h] + steps)
        for v in VALUES[t][:6]:
            seqs.append(["-t", t, "-v", v] + steps)
    return seqs


def ieee_step_sequences():
    """The same for the types only quorvex-cli offers, and a Value commit
    of each of their texts that the operations input can hold."""
    steps = ["up", "up", "down", "down", "down", "up"]
    seqs = []
    for t in IEEE_TYPES:
        for h in HEX[t]:
            seqs.append(["-t", t, "-x", h] + steps)
        for v in VALUES[t]:
            if len(v) <= 63:
                seqs.append(["-t", t, "-v", v] + (steps if v in VALUES[t][:6] else []))
    return seqs


def encode_operations(seq):
    """A quorvex-cli action sequence in the operations fuzz input format."""
    out = bytearray()
    i = 0
    while i < len(seq):
        if seq[i] in STEP_CODES:
            out.append(STEP_CODES[seq[i]])
            i += 1
            continue
        option, arg = seq[i].split("=", 1) if "=" in seq[i] else (seq[i], None)
        if arg is None:
            i += 1
            arg = seq[i]
        i += 1
        option = {"--type": "-t", "--hex": "-x", "--swapped": "-s", "--value": "-v"}.get(option, option)
        if option == "-t":
            out.append(4 * ALL_TYPES.index(ALIASES.get(arg, arg)))
        else:
            text = arg.encode("latin-1")
            out += bytes([OPERATION_CODES[option], len(text)]) + text
    return bytes(out)


def reversed_hex_to_memory(hex_text):
    return bytes(int(g, 16) for g in reversed(hex_text.split()))


def conversion_seeds():
    seeds = []
    # Long Double encodings under "%Lg", "%-.20Lg" and a third precision.
    for h in HEX["long-double"]:
        for precision in (0, 2, 6, 20, 36):
            seeds.append(b"\x00" + reversed_hex_to_memory(h) + bytes([precision]))
    # Decimal texts for the extended and the double conversion.
    texts = sorted(set(v for t in ("float", "double", "long-double") for v in VALUES[t]))
    for text in texts:
        seeds.append(b"\x01" + text.encode("latin-1"))
        seeds.append(b"\x02" + text.encode("latin-1"))
    # Doubles for the Float narrowing.
    for h in HEX["double"]:
        seeds.append(b"\x03" + reversed_hex_to_memory(h))
    # Built numbers: 21 and 24 digits, magnitudes at both ends of the range.
    for selector in (4, 5):
        for count, magnitude in ((21, 0), (24, 0xffff), (21, 0x8000), (3, 0x1234)):
            seeds.append(bytes([selector, 0, count - 1]) + bytes(range(1, count + 1)) +
                         bytes([count // 2, magnitude >> 8, magnitude & 255]))
    return seeds


def stream_seeds():
    """dump over the encodings of each type, encode over its texts, find
    and cmp over the encodings, with options, byte orders and read sizes
    that vary from seed to seed."""
    seeds = []
    for index, t in enumerate(TYPES):
        data = b"".join(reversed_hex_to_memory(h) for h in HEX[t] if len(h.split()) == BYTES[t])
        for flags, extra, pieces in ((0, 0, b""), (0x01, 0, b"\x01"), (0x38, 6, b"\x03\x07"), (0xc9, 0, b"\x05")):
            header = bytes([index << 1, flags, extra, 3, 4, len(pieces)]) + pieces
            seeds.append(header + data + b"\x99" * (index + 1))  # and bytes left over
        lines = "".join(v + ("\r\n" if i % 3 == 0 else "\n") for i, v in enumerate(VALUES[t] + REJECTED_VALUES))
        lines += "x" * 40 + "\n" + "\x1b[2J"  # too long, and a last line without its end
        for flags, pieces in ((0, b""), (0x02, b"\x02"), (0x04, b"\x01\x05"), (0xc4, b"\x0b")):
            seeds.append(bytes([index << 1 | 1, flags, 0, 0, 0, len(pieces)]) + pieces + lines.encode("latin-1"))
    # The types only quorvex-cli offers, with --class, --json and each
    # --value column for dump, --ieee for encode.
    for t in IEEE_TYPES:
        index = ALL_TYPES.index(t)
        data = b"".join(reversed_hex_to_memory(h) for h in HEX[t] if len(h.split()) == BYTES[t])
        for column, flags, extra, pieces in ((0, 0, 0, b""), (1, 0x06, 0, b"\x01"), (2, 0x3b, 3, b"\x03\x07"),
                                             (3, 0xc2, 0, b"\x05")):
            header = bytes([column << 5 | index << 1, flags, extra, 1, 4, len(pieces)]) + pieces
            seeds.append(header + data + b"\x99" * (BYTES[t] // 2 + 1))  # and bytes left over
        lines = "".join(v + ("\r\n" if i % 3 == 0 else "\n") for i, v in enumerate(VALUES[t] + REJECTED_VALUES))
        lines += "x" * 260 + "\n" + "\x1b[2J"  # too long, and a last line without its end
        for flags, pieces in ((0, b""), (0x01, b"\x02"), (0x05, b"\x01\x05"), (0xc7, b"\x0b")):
            seeds.append(bytes([index << 1 | 1, flags, 0, 0, 0, len(pieces)]) + pieces + lines.encode("latin-1"))
    # find (byte 5's bits 6 and 7: 1) with each VALUE and tolerance, cmp
    # (2) of the encodings against themselves changed, and dump in a
    # shuffled byte order (--big-endian and byte 4's top bit), every type
    # of the table, in its order (byte 0's bits 1 to 4 and 7).
    for index, t in enumerate(ALL_TYPES + FORMAT_TYPES):
        kind = (index & 15) << 1 | (index >> 4) << 7
        data = b"".join(reversed_hex_to_memory(h) for h in HEX[t] if len(h.split()) == BYTES[t])
        for flags, extra, choice, pieces in ((0, 0, 0x01, b""), (0x03, 2, 0x0b, b"\x03"), (0x3e, 5, 0x13, b"\x01\x07"),
                                             (0xd0, 0, 0x1c, b"\x05")):
            seeds.append(bytes([kind, flags, extra, 1, choice, 0x40 | len(pieces)]) + pieces + data * 3)
        changed = bytes(b ^ (1 if i % 5 == 0 else 0) for i, b in enumerate(data))
        for flags, choice, pieces in ((0, 0, b""), (0x02, 0x08, b"\x02"), (0x19, 0x90, b"\x01\x05"), (0xc4, 0x18, b"\x09")):
            seeds.append(bytes([kind, flags, 0, 2, choice, 0x80 | len(pieces)]) + pieces + data + changed)
        seeds.append(bytes([kind, 0x01, 0x35, 0x17, 0x80 | index, 1, 3]) + data)
    return seeds


def write_seeds(folder, seeds):
    if folder.exists():
        shutil.rmtree(folder)
    folder.mkdir(parents=True)
    for index, seed in enumerate(seeds):
        (folder / ("seed-%03d" % index)).write_bytes(seed)


def main():
    seqs = cli_corpus()
    with open(ROOT / "tools" / "cli-corpus.txt", "w", encoding="ascii", newline="\n") as f:
        for s in seqs:
            f.write(json.dumps(s) + "\n")
    hand_made = EXAMPLES + systematic() + step_sequences() + ieee_step_sequences()
    write_seeds(ROOT / "fuzz" / "corpus" / "operations", [encode_operations(s) for s in hand_made])
    write_seeds(ROOT / "fuzz" / "corpus" / "conversions", conversion_seeds())
    write_seeds(ROOT / "fuzz" / "corpus" / "streams", stream_seeds())
    print("%d action sequences, %d operations seeds, %d conversions seeds, %d streams seeds"
          % (len(seqs), len(hand_made), len(conversion_seeds()), len(stream_seeds())))


if __name__ == "__main__":
    main()
