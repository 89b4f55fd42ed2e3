#!/usr/bin/env python3
"""quorvex-cli's lossless texts, its Error line and its JSON, checked through
the built program against sources of truth of their own:

  - dump --value=shortest: for Double, Python's repr; for every other float
    type, exact rational arithmetic: the text reads back to the same value,
    no text of fewer significant digits does, and none of as many lies
    closer to the value;
  - --explain's Error line: the stored value minus the text's, exactly, to
    6 significant digits and in units in the last place;
  - --json (actions and dump): parsed by the json module, plain ASCII, and
    holding the same texts as the plain output for any input bytes, as
    Python's strict UTF-8 decoder reads them (U+FFFD for each stray byte);
  - dump --value=shortest|hex | cut -f3 | encode --ieee --raw gives the
    input back, for random and boundary encodings of every float type
    (NaN payloads and the x87 pseudo-encodings aside).

    tests/cli_lossless_test.py [EMULATOR...] QUORVEX_CLI
"""
import codecs
import json
import os
import random
import struct
import sys
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from exact_reference import (CLI, check, failures, floor_log10, floor_log2, g6, run,  # noqa: E402
                             significant_digits, two_decimals)


# name: bytes, precision (with the integer bit), exponent bits, integer bit stored, NaN only (no infinities)
FORMATS = {
    "float": (4, 24, 8, False, False),
    "double": (8, 53, 11, False, False),
    "long-double": (10, 64, 15, True, False),
    "binary16": (2, 11, 5, False, False),
    "bfloat16": (2, 8, 8, False, False),
    "float8-e5m2": (1, 3, 5, False, False),
    "float8-e4m3fn": (1, 4, 4, False, True),
    "binary128": (16, 113, 15, False, False),
}


class Format:
    def __init__(self, name):
        self.name = name
        self.size, self.p, self.ebits, self.explicit, self.nan_only = FORMATS[name]
        self.bias = (1 << (self.ebits - 1)) - 1
        self.emin = 1 - self.bias
        self.stored = self.p if self.explicit else self.p - 1
        self.max_field = (1 << self.ebits) - 1
        top = self.max_field if self.nan_only else self.max_field - 1
        top_m = (1 << self.p) - (2 if self.nan_only else 1)
        self.max_finite = Fraction(top_m) * Fraction(2) ** (top - self.bias - (self.p - 1))

    def decode(self, bits):
        """('finite', value) / ('inf', negative) / ('nan',) / ('pseudo',)"""
        negative = bits >> (self.size * 8 - 1) & 1
        e = bits >> self.stored & self.max_field
        m = bits & ((1 << self.stored) - 1)
        sign = -1 if negative else 1
        if self.explicit:
            integer = m >> 63 & 1
            if e == self.max_field:
                if not integer:
                    return ("pseudo",)
                return ("inf", negative) if m == 1 << 63 else ("nan",)
            if (e == 0 and integer) or (e != 0 and not integer):
                return ("pseudo",)
            return ("finite", sign * Fraction(m) * Fraction(2) ** (max(e, 1) - self.bias - 63), negative)
        if e == self.max_field:
            if self.nan_only:
                if m == (1 << self.stored) - 1:
                    return ("nan",)
            else:
                return ("inf", negative) if m == 0 else ("nan",)
        significand = m if e == 0 else m | 1 << self.stored
        return ("finite", sign * Fraction(significand) * Fraction(2) ** (max(e, 1) - self.bias - (self.p - 1)), negative)

    def quantum(self, x):
        """The last significand bit's value at the magnitude x > 0."""
        return Fraction(2) ** (max(floor_log2(x), self.emin) - (self.p - 1))

    def round(self, x):
        """x rounded to nearest, ties to even; None beyond the largest finite value."""
        if x == 0:
            return Fraction(0)
        q = self.quantum(abs(x))
        n, r = divmod(abs(x), q)
        n = int(n) + (1 if r > q / 2 or (r == q / 2 and n % 2 == 1) else 0)
        value = n * q
        if value > self.max_finite:
            return None
        return value if x > 0 else -value








def check_shortest(fmt, v, text, where):
    """text is the shortest decimal that rounds to v, and the closest of those."""
    x = Fraction(text)
    check(fmt.round(x) == v, "%s: %s does not read back to %s" % (where, text, v))
    a = abs(v)
    q = fmt.quantum(a)
    below = q / 4 if a == Fraction(2) ** floor_log2(a) and floor_log2(a) > fmt.emin else q / 2
    lo, hi = a - below, a + q / 2
    closed = int(a / q) % 2 == 0

    def inside(y):
        return lo < y < hi or (closed and (y == lo or y == hi))

    top = floor_log10(hi)
    for n in range(1, 40):
        step = Fraction(10) ** (top - n + 1)
        first = -((-lo) // step)
        candidates = [k * step for k in range(int(first), int(hi // step) + 1) if inside(k * step)]
        if candidates:
            # Below 10^top, the decade under it: as many digits in steps ten times finer.
            fine = step / 10
            candidates += [k * fine for k in range(int(-((-lo) // fine)), int(hi // fine) + 1)
                           if inside(k * fine) and k * fine < Fraction(10) ** top]
            check(significant_digits(text) == n,
                  "%s: %s has %d digits, %d would do" % (where, text, significant_digits(text), n))
            best = min(abs(c - a) for c in candidates)
            check(abs(abs(x) - a) == best, "%s: %s is not the closest of %d digits" % (where, text, n))
            return


def random_encodings(fmt, count, rng):
    size = fmt.size
    chosen = [0, 1, (1 << fmt.stored) - 1, 1 << fmt.stored, 1 << (size * 8 - 1)]
    chosen += [((fmt.max_field - 1) << fmt.stored) | ((1 << fmt.stored) - 1)]  # the largest finite (IEEE)
    chosen += [fmt.max_field << fmt.stored, (fmt.max_field << fmt.stored) | ((1 << fmt.stored) - 1)]
    if fmt.explicit:
        chosen = [0, 1, (1 << 63) - 1, 1 << 64 | 1 << 63, (0x7ffe << 64) | ((1 << 64) - 1), 0x7fff << 64 | 1 << 63]
    values = chosen + [rng.getrandbits(size * 8) for _ in range(count)]
    if size == 1:
        values = list(range(256))
    return values


def to_bytes(fmt, bits):
    return bits.to_bytes(fmt.size, "little")


def dump_column(fmt_name, data, column):
    status, out, err = run(["dump", "-t", fmt_name, "--value=" + column, "--class"], data)
    check(status == 0 and err == b"", "dump -t %s --value=%s: status %d %r" % (fmt_name, column, status, err))
    return [line.split(b"\t") for line in out.decode("ascii").encode().split(b"\n")[:-1]]


def test_shortest_and_round_trips():
    rng = random.Random(20261223)
    for name in FORMATS:
        fmt = Format(name)
        encodings = random_encodings(fmt, 2500, rng)
        data = b"".join(to_bytes(fmt, b) for b in encodings)
        rows = dump_column(name, data, "shortest")
        check(len(rows) == len(encodings), "dump -t %s: %d lines for %d values" % (name, len(rows), len(encodings)))
        for bits, row in zip(encodings, rows):
            text = row[2].decode()
            kind = fmt.decode(bits)
            where = "%s %0*x" % (name, 2 * fmt.size, bits)
            if name == "double":
                check(text == repr(struct.unpack("<d", to_bytes(fmt, bits))[0]), "%s: %s, repr says otherwise" % (where, text))
            elif kind[0] == "finite" and kind[1] != 0:
                check_shortest(fmt, kind[1], text, where)
            elif kind[0] == "finite":
                check(text == ("-0.0" if kind[2] else "0.0"), "%s: zero as %s" % (where, text))
            elif kind[0] == "inf":
                check(text == ("-inf" if kind[1] else "inf"), "%s: infinity as %s" % (where, text))
            elif kind[0] == "nan":
                check(text == "nan", "%s: NaN as %s" % (where, text))
        # Both lossless columns read back to the same bytes.
        for column in ("shortest", "hex"):
            rows = dump_column(name, data, column) if column == "hex" else rows
            texts = b"".join(row[2] + b"\n" for row in rows)
            status, out, err = run(["encode", "--ieee", "--raw", "-t", name], texts)
            check(status == 0 and err == b"", "encode --ieee -t %s of the %s texts: %r" % (name, column, err[:200]))
            check(len(out) == len(data), "encode --ieee -t %s: %d bytes for %d" % (name, len(out), len(data)))
            for i, bits in enumerate(encodings):
                kind = fmt.decode(bits)
                back = int.from_bytes(out[i * fmt.size:(i + 1) * fmt.size], "little")
                if kind[0] == "pseudo":
                    continue
                if kind[0] == "nan":
                    check(fmt.decode(back)[0] == "nan", "%s %x: %s NaN came back as %x" % (name, bits, column, back))
                else:
                    check(back == bits, "%s %0*x: %s text %r came back as %0*x" % (
                        name, 2 * fmt.size, bits, column, rows[i][2], 2 * fmt.size, back))






def test_error_line():
    rng = random.Random(5)
    texts = ["0.1", "1.5", "-2.5e-3", "3.14159", "1e-310", "1e400", "-1e-400", "65519", "65520", "1e-8",
             "0.333333333333333333333333", "123456789012345678901234567890", "1e-4940"]
    for _ in range(80):
        digits = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 20)))
        texts.append(rng.choice(["", "-"]) + digits[:1] + "." + digits[1:] + "e%d" % rng.randint(-60, 60))
    for name in FORMATS:
        fmt = Format(name)
        dialog = name in ("float", "double", "long-double")
        for text in texts:
            status, out, err = run(["-t", name, "-v", text, "--explain", "--json"])
            if status != 0:
                continue  # refused (no line to check)
            obj = json.loads(out)
            stored = fmt.decode(int(obj["hex"].replace(" ", ""), 16))
            x = Fraction(text)
            if stored[0] == "inf":
                want = "overflow to infinity"
            elif stored[0] == "nan":
                want = "overflow to NaN"
            elif stored[1] == x:
                want = "0 (exact)"
            elif stored[1] == 0 and dialog:
                want = g6(stored[1] - x) + " (flushed to zero)"
            else:
                diff = stored[1] - x
                q = fmt.quantum(abs(stored[1])) if stored[1] != 0 else Fraction(2) ** (fmt.emin - fmt.p + 1)
                want = [g6(diff) + " (" + two_decimals(diff / u) + " ulp)" for u in (q, q / 2)]
                check(obj.get("error") in want, "-t %s -v %s: Error: %s, expected %s" % (name, text, obj.get("error"), want[0]))
                continue
            check(obj.get("error") == want, "-t %s -v %s: Error: %s, expected %s" % (name, text, obj.get("error"), want))
    # No Error line for integers or after another action than the Value commit.
    check("error" not in json.loads(run(["-t", "int8", "-v", "5", "--explain", "--json"])[1]), "int8 has an Error")
    check("error" not in json.loads(run(["-v", "0.1", "-t", "float", "--explain", "--json"])[1]), "Error after -t")


# What --json's strings hold for any bytes: each well-formed UTF-8 sequence
# the character it is (Python's strict decoder: no overlong forms, no
# surrogates, nothing beyond U+10FFFF, no sequence cut short), and each
# byte that is part of none U+FFFD, one for each such byte.
codecs.register_error("replace_each_byte", lambda e: ("\ufffd", e.start + 1))


def json_reading(data):
    return data.decode("utf-8", errors="replace_each_byte")


def strict_json(data):
    def refuse(constant):
        raise ValueError("not JSON: " + constant)
    return json.loads(data, parse_constant=refuse)


NAMES = {"Class": "class", "Sign": "sign", "Exponent": "exponent", "Significand": "significand",
         "Exact": "exact", "Next up": "next_up", "Next down": "next_down", "Shortest": "shortest",
         "Hex float": "hex_float", "Error": "error"}


def test_json():
    hostile = "\x01\"\\\x7f\xff\te9"
    obj = strict_json(run([b"-v", b"a\nb\r", b"--json"])[1].decode("ascii"))
    check(obj["value"] == "a\nb\r", "a line feed in --json: %r" % obj)
    cases = [["-v", "0.1"], ["-t", "binary128", "-v", "0.1"], ["-t", "long-double", "-x", "00 00 80 00 00 00 00 00 00 00"],
             ["-v", hostile], ["-x", hostile], ["-t", "float8-e4m3fn", "-x", "7f"], ["-t", "uint64", "-v", "7"]]
    for args in cases:
        raw = [a.encode("latin-1") for a in args]
        for explain in ([], [b"--explain"]):
            plain = run(raw + explain)
            js = run(raw + explain + [b"--json"])
            check(plain[0] == js[0] and plain[2] == js[2], "%r --json: status or messages differ" % args)
            check(js[1].endswith(b"\n") and js[1].count(b"\n") == 1, "%r --json: not one line" % args)
            obj = strict_json(js[1].decode("ascii"))
            lines = json_reading(plain[1]).split("\n")[:-1]
            want = {"hex": lines[0][len("Hex: "):], "swapped": lines[1][len("Hex - byteswapped: "):],
                    "value": lines[2][len("Value: "):], "type": lines[3][len("Type: "):]}
            for line in lines[4:]:
                name, text = line.split(": ", 1)
                want[NAMES[name]] = text
            check(list(obj.items()) == list(want.items()), "%r --json: %r, expected %r" % (args, obj, want))
    # UTF-8 and what is not: the characters they are, U+FFFD for each stray byte.
    utf8 = [b"\xe2\x88\x921", b"caf\xc3\xa9", b"\xf0\x9d\x84\x9e", b"\xef\xbf\xbf\xc2\x80\xc2\x9b", b"\xe2\x80\xa8",
            b"\xc0\xaf", b"\xe0\x80\xaf", b"\xf0\x80\x80\xaf", b"\xc1\xbf",  # overlong forms
            b"\xed\xa0\x80", b"\xed\xbf\xbf\xed\xa0\x80",  # surrogates in UTF-8
            b"\xe2\x88", b"\xf0\x9d\x84", b"\xc3", b"1\xe2\x88.5",  # cut short
            b"\xf4\x90\x80\x80", b"\xf5\x80\x80\x80", b"\xf8\x88\x80\x80\x80",  # beyond U+10FFFF
            b"\x80\xbf", b"\xff\xfe", b"a\xffb\xc3\xa9c"]
    rng = random.Random(13)
    alphabet = b"\x01\x1f\"\\a\x7f\x80\x9b\xa0\xbf\xc0\xc2\xc3\xdf\xe0\xe2\xed\xef\xf0\xf4\xf5\xff"
    utf8 += [bytes(rng.choice(alphabet) for _ in range(rng.randrange(1, 12))) for _ in range(100)]
    for text in utf8:
        for option, key in ((b"-v", "value"), (b"-x", "hex")):
            out = run([option, text, b"--json"])[1]
            check(all(b < 0x80 for b in out), "%r --json: not ASCII: %r" % (text, out))
            obj = strict_json(out.decode("ascii"))
            check(obj[key] == json_reading(text), "%r --json: %r, expected %r" % (text, obj[key], json_reading(text)))
    # The escapes as written: a character as its UTF-16 code units.
    out = run([b"-v", b"\xe2\x88\x921\xf0\x9d\x84\x9e\xff", b"--json"])[1]
    check(b'"value":"\\u22121\\ud834\\udd1e\\ufffd"' in out, "--json escapes: %r" % out)
    rng = random.Random(11)
    data = bytes(rng.getrandbits(8) for _ in range(16 * 400))
    for name in ["short", "double", "long-double", "binary128", "float8-e4m3fn", "uint8"]:
        for column in ("view", "shortest", "exact", "hex"):
            status, out, _ = run(["dump", "-t", name, "--json", "--value=" + column], data)
            plain = run(["dump", "-t", name, "--class", "--value=" + column], data)[1].split(b"\n")[:-1]
            objects = [strict_json(line) for line in out.decode("ascii").split("\n")[:-1]]
            check(status == 0 and len(objects) == len(plain), "dump -t %s --json: %d objects" % (name, len(objects)))
            for obj, line in zip(objects, plain):
                offset, hex_text, value, cls = line.decode().split("\t")
                check(list(obj) == ["offset", "hex", "value", "class"] and obj["offset"] == int(offset, 16) and
                      [obj["hex"], obj["value"], obj["class"]] == [hex_text, value, cls],
                      "dump -t %s --json: %r for %r" % (name, obj, line))


def main():
    if not CLI:
        sys.exit(__doc__)
    test_json()
    test_error_line()
    test_shortest_and_round_trips()
    print("%d failures" % len(failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
