#!/usr/bin/env python3
"""Writes the action-sequence corpus of quorvex-cli and the fuzz seed corpora.

    tools/gen-corpora.py        rewrites tools/cli-corpus.txt, fuzz/corpus/operations/,
                                fuzz/corpus/conversions/ and fuzz/corpus/streams/

The output depends on nothing but this file: the random sequences come from
a fixed splitmix64 stream, so running it again gives the same bytes.

tools/cli-corpus.txt holds one action sequence a line, as a JSON array of
quorvex-cli arguments; each character stands for one byte (code points 0 to
255, so "\\u00ff" is the byte ff).  The operations seeds are the hand-made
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


def cli_corpus():
    seqs = EXAMPLES + systematic() + USAGE + randomised(300)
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
            out.append(4 * TYPES.index(arg))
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
    """dump over the encodings of each type, encode over its texts, with
    options and read sizes that vary from seed to seed."""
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
    hand_made = EXAMPLES + systematic() + step_sequences()
    write_seeds(ROOT / "fuzz" / "corpus" / "operations", [encode_operations(s) for s in hand_made])
    write_seeds(ROOT / "fuzz" / "corpus" / "conversions", conversion_seeds())
    write_seeds(ROOT / "fuzz" / "corpus" / "streams", stream_seeds())
    print("%d action sequences, %d operations seeds, %d conversions seeds, %d streams seeds"
          % (len(seqs), len(hand_made), len(conversion_seeds()), len(stream_seeds())))


if __name__ == "__main__":
    main()
