#!/usr/bin/env python3
"""quorvex-cli find, cmp and --byte-order, checked through the built program
against sources of truth of their own, on generated files:

  - find VALUE: the offsets where Python's struct reads a value equal to
    VALUE, at every byte offset (a grep -c of the values);
  - find --ulps, --abs, --rel: the encodings as ordered integers, and exact
    rational arithmetic (fractions) on the values and the tolerance;
  - cmp: the values that GNU cmp -l finds a differing byte in, less the
    pairs equal as numbers; each distance from the ordered integers; the
    tolerances decided with fractions;
  - --byte-order: the bytes of struct.pack laid out again by Python as the
    letters say, for dump, encode --raw, find and cmp.

    tests/cli_files_test.py [EMULATOR...] QUORVEX_CLI
"""
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import exact_reference  # noqa: E402
from exact_reference import CLI, check, failures  # noqa: E402


def run(args, stdin=b""):
    status, out, err = exact_reference.run(args, stdin)
    return status, out.decode("latin-1"), err.decode("latin-1")


# struct code, bytes, bits of the magnitude
TYPES = {"double": ("<d", 8, 63, "<Q"), "float": ("<f", 4, 31, "<I"), "binary16": ("<e", 2, 15, "<H")}


def ordered(name, data, offset):
    """The encoding at `offset` as an ordered integer, or None for a NaN."""
    code, size, bits, raw = TYPES[name]
    x = struct.unpack_from(code, data, offset)[0]
    if x != x:
        return None
    u = struct.unpack_from(raw, data, offset)[0]
    magnitude = u & ((1 << bits) - 1)
    return -magnitude if u >> bits else magnitude


def value(name, data, offset):
    return struct.unpack_from(TYPES[name][0], data, offset)[0]


def offsets_of(out):
    return [int(line.split("\t")[0], 16) for line in out.splitlines()]


def steps(name, x, k):
    """The value k representable steps from x (a finite value of the type)."""
    code, size, bits, raw = TYPES[name]
    u = struct.unpack(raw, struct.pack(code, x))[0]
    signed = -(u & ((1 << bits) - 1)) if u >> bits else u
    signed += k
    u = (1 << bits) | -signed if signed < 0 else signed
    return struct.unpack(code, struct.pack(raw, u))[0]


def random_file(name, rng, count, planted):
    """Random encodings with values near the planted ones mixed in."""
    code, size = TYPES[name][:2]
    data = bytearray(rng.randbytes(size * count + rng.randrange(size)))
    for v in planted:
        for _ in range(12):
            at = rng.randrange(len(data) - size + 1)
            struct.pack_into(code, data, at, steps(name, v, rng.randint(-6, 6)))
    return bytes(data)


def test_find(work, rng):
    planted = {"double": [1.5, 0.1, -2.5e-300, 0.0], "float": [1.5, -0.375], "binary16": [0.5, 6.25]}
    for name, values in planted.items():
        size = TYPES[name][1]
        data = random_file(name, rng, 1200, values)
        path = os.path.join(work, name + ".bin")
        with open(path, "wb") as f:
            f.write(data)
        offsets = range(len(data) - size + 1)
        for v in values + [math.inf, math.nan]:
            text = repr(v)
            status, out, err = run(["find", "-t", name, "--", text, path])
            want = [o for o in offsets if (value(name, data, o) == v or (v != v and value(name, data, o) != value(name, data, o)))]
            check(offsets_of(out) == want, "find -t %s %s: %d lines, %d offsets" % (name, text, len(offsets_of(out)), len(want)))
            check(status == (0 if want else 1) and err == "", "find -t %s %s: status %d %r" % (name, text, status, err))
            if math.isfinite(v):
                for n in (0, 1, 3, 6):
                    status, out, err = run(["find", "-t", name, "--ulps=%d" % n, "--", text, path])
                    key = ordered(name, struct.pack(TYPES[name][0], v), 0)
                    want = [o for o in offsets if ordered(name, data, o) is not None and abs(ordered(name, data, o) - key) <= n]
                    check(offsets_of(out) == want, "find -t %s --ulps=%d %s" % (name, n, text))
                spacing = abs(steps(name, v, 1) - v) or 2.0 ** -20
                for e in ("%.3g" % (spacing * 2.5), "%.17g" % (spacing * 3), "%.5g" % (spacing * 0.7)):
                    for kind in ("abs", "rel"):
                        if kind == "rel" and v == 0:
                            continue
                        tolerance = Fraction(e) * (abs(Fraction(v)) if kind == "rel" else 1)
                        status, out, err = run(["find", "-t", name, "--%s=%s" % (kind, e), "--", text, path])
                        want = [o for o in offsets if math.isfinite(value(name, data, o)) and
                                abs(Fraction(value(name, data, o)) - Fraction(v)) <= tolerance]
                        check(offsets_of(out) == want, "find -t %s --%s=%s %s: %s" % (name, kind, e, text, err))
        # every value from -1 to 1, and the count of matches
        status, out, err = run(["find", "-t", name, "--range=-1:1", "--count=25", path])
        want = [o for o in offsets if -1 <= value(name, data, o) <= 1][:25]
        check(offsets_of(out) == want, "find -t %s --range=-1:1 --count=25" % name)
        status, out, err = run(["find", "-t", name, "--class=nan", "-v", "--stride=%d" % size, path])
        want = [o for o in range(0, len(data) - size + 1, size) if value(name, data, o) != value(name, data, o)]
        check(offsets_of(out) == want, "find -t %s --class=nan --stride" % name)
        check(err == "quorvex-cli: find: %d %s among %d values\n" % (len(want), "match" if len(want) == 1 else "matches",
                                                                      (len(data) - size) // size + 1), "find -v: %r" % err)


def changed(name, rng, x):
    """A value of the type that differs from x in one way or another."""
    code = TYPES[name][0]
    kind = rng.randrange(6)
    if kind == 0 and math.isfinite(x):
        return steps(name, x, rng.choice([-3, -2, -1, 1, 2, 3]))
    if kind == 1:
        return -x  # the sign: +0 and -0 are equal, a NaN stays one
    if kind == 2:
        return math.nan
    if kind == 3 and math.isfinite(x):
        try:
            return struct.unpack(code, struct.pack(code, x * (1 + rng.random() * 1e-3)))[0]
        except OverflowError:  # beyond the type's largest value
            return math.inf
    return struct.unpack(code, rng.randbytes(TYPES[name][1]))[0]


def cmp_bytes(a, b):
    """GNU cmp -l of two files of one length: the offsets of differing bytes."""
    with tempfile.NamedTemporaryFile() as fa, tempfile.NamedTemporaryFile() as fb:
        fa.write(a)
        fb.write(b)
        fa.flush()
        fb.flush()
        r = subprocess.run(["cmp", "-l", fa.name, fb.name], capture_output=True)
    return [int(line.split()[0]) - 1 for line in r.stdout.decode().splitlines()]


def test_cmp(work, rng):
    for name in TYPES:
        code, size = TYPES[name][:2]
        count = 3000
        first = bytearray(rng.randbytes(size * count))
        second = bytearray(first)
        for i in rng.sample(range(count), 150):
            struct.pack_into(code, second, i * size, changed(name, rng, value(name, first, i * size)))
        for i in rng.sample(range(count), 20):  # zeros of both signs
            struct.pack_into(code, first, i * size, 0.0)
            struct.pack_into(code, second, i * size, -0.0 if rng.random() < 0.5 else 0.0)
        a, b = os.path.join(work, name + "-1.bin"), os.path.join(work, name + "-2.bin")
        for path, data in ((a, first), (b, second)):
            with open(path, "wb") as f:
                f.write(data)
        touched = sorted({o // size for o in cmp_bytes(bytes(first), bytes(second))})

        def distance(i):
            ka, kb = ordered(name, first, i * size), ordered(name, second, i * size)
            return None if ka is None or kb is None else kb - ka

        both_nan = lambda i: distance(i) is None and ordered(name, first, i * size) is None and \
            ordered(name, second, i * size) is None
        differ = [i for i in touched if not both_nan(i) and distance(i) != 0]
        for options, hidden in (([], lambda i, x, y: False),
                                (["--ulps=2"], lambda i, x, y: distance(i) is not None and abs(distance(i)) <= 2),
                                (["--abs=1e-3"], lambda i, x, y: math.isfinite(x) and math.isfinite(y) and
                                 abs(Fraction(y) - Fraction(x)) <= Fraction("1e-3")),
                                (["--rel=0.0007"], lambda i, x, y: math.isfinite(x) and math.isfinite(y) and
                                 abs(Fraction(y) - Fraction(x)) <= Fraction("0.0007") * abs(Fraction(x)))):
            status, out, err = run(["cmp", "-t", name] + options + [a, b])
            want = [i for i in differ if not hidden(i, value(name, first, i * size), value(name, second, i * size))]
            lines = out.splitlines()
            check([int(line.split("\t")[0], 16) for line in lines] == [i * size for i in want],
                  "cmp -t %s %s: %d lines, %d expected" % (name, options, len(lines), len(want)))
            for line in lines:
                offset, hex1, hex2, v1, v2, ulps = line.split("\t")
                d = distance(int(offset, 16) // size)
                check(ulps == ("nan" if d is None else "%+d" % d if d else "0"), "cmp %s: %s" % (name, line))
                check(hex1.replace(" ", "") == first[int(offset, 16):int(offset, 16) + size][::-1].hex(), line)
            distances = [abs(distance(i)) for i in range(count) if distance(i) is not None]
            nan_pair = any(distance(i) is None and not both_nan(i) for i in differ)
            check(("largest |ULP distance| %s at" % ("nan" if nan_pair else max(distances))) in err,
                  "cmp -t %s summary: %r" % (name, err))
            check(err.startswith("quorvex-cli: cmp: %d values compared, %d differ" % (count, len(want))), err)
            check(status == (1 if want else 0), "cmp -t %s %s: status %d" % (name, options, status))
        # one file shorter: named, after the values both have
        status, out, err = run(["cmp", "-t", name, a, "-"], bytes(first[: size * 1000 + 1]))
        check("quorvex-cli: cmp: EOF on - after 1000 values\n" in err and status == 1, "cmp EOF: %r" % err)


# IBM's and VAX's single formats, decoded here from their fields: the
# encoding of a rank (0 zero, 1 the least value, then upwards) and the
# value, and how the 32 bits lie in the file (IBM big-endian with
# --byte-order=big; VAX as 16-bit little-endian words, the sign's first).
def ibm_bits(rank):
    if rank == 0:
        return 0
    e, f = divmod(rank - 1, 15 << 20)
    return e << 24 | (f + (1 << 20))


def ibm_value(bits):
    return Fraction(bits & 0xFFFFFF, 1 << 24) * Fraction(16) ** ((bits >> 24 & 0x7F) - 64)


def vax_bits(rank):
    return 0 if rank == 0 else rank - 1 + (1 << 23)


def vax_value(bits):
    e = bits >> 23 & 0xFF
    return Fraction(0) if e == 0 else (Fraction(1, 2) + Fraction(bits & 0x7FFFFF, 1 << 24)) * Fraction(2) ** (e - 128)


def hex_float(x):
    """A positive dyadic fraction as a C hex float: 0x3p-2."""
    n, d = x.numerator, x.denominator
    zeros = (n & -n).bit_length() - 1 if d == 1 else 0
    return "0x%xp%d" % (n >> zeros, zeros - (d.bit_length() - 1))


LEGACY = {
    "ibm32": (ibm_bits, ibm_value, 128 * (15 << 20), ["--byte-order=big"], lambda u: struct.pack(">I", u)),
    "vax-f": (vax_bits, vax_value, 255 << 23, [],
              lambda u: struct.pack("<HH", u >> 16, u & 0xFFFF)),
}


def test_ibm_and_vax(work, rng):
    for name, (bits_of, value_of, largest, order, image) in LEGACY.items():
        count = 400
        ranks1 = [rng.randrange(largest + 1) for _ in range(count)]
        ranks2 = list(ranks1)
        signs1 = [rng.randrange(2) if r else 0 for r in ranks1]
        signs2 = list(signs1)
        for i in rng.sample(range(count), 60):
            ranks2[i] = min(largest, max(0, ranks1[i] + rng.choice([-3, -1, 1, 2, 5, 1 << 20])))
            signs2[i] = signs1[i] if ranks2[i] else 0
        for i in rng.sample(range(count), 5):  # across zero
            ranks1[i], signs1[i], ranks2[i], signs2[i] = 2, 1, 3, 0

        def signed(rank, sign):
            return -rank if sign else rank

        def encoding(rank, sign):
            return bits_of(rank) | (sign << 31 if rank else 0)

        paths = []
        for n, (ranks, signs) in enumerate(((ranks1, signs1), (ranks2, signs2))):
            paths.append(os.path.join(work, "%s-%d.bin" % (name, n)))
            with open(paths[-1], "wb") as f:
                f.write(b"".join(image(encoding(r, s)) for r, s in zip(ranks, signs)))
        status, out, err = run(["cmp", "-t", name, "--value=exact"] + order + paths)
        want = [i for i in range(count) if signed(ranks1[i], signs1[i]) != signed(ranks2[i], signs2[i])]
        lines = out.splitlines()
        check([int(line.split("\t")[0], 16) // 4 for line in lines] == want and status == (1 if want else 0),
              "cmp -t %s: %d lines, %d expected" % (name, len(lines), len(want)))
        for line in lines:
            offset, hex1, hex2, v1, v2, ulps = line.split("\t")
            i = int(offset, 16) // 4
            d = signed(ranks2[i], signs2[i]) - signed(ranks1[i], signs1[i])
            x1 = value_of(encoding(ranks1[i], signs1[i])) * (-1 if signs1[i] else 1)
            check(ulps == "%+d" % d and hex1.replace(" ", "") == "%08x" % encoding(ranks1[i], signs1[i]) and
                  Fraction(v1) == x1, "cmp -t %s: %s" % (name, line))
        # find --ulps=3 of one value: the values within 3 ranks of it, at
        # every byte offset of the first file too
        target = max(10, ranks1[7])
        x = value_of(bits_of(target))
        status, out, err = run(["find", "-t", name, "--stride=4", "--ulps=3", "--value=exact"] + order +
                               [hex_float(x), paths[0]])
        want = [4 * i for i in range(count) if signs1[i] == 0 and abs(ranks1[i] - target) <= 3]
        check(offsets_of(out) == want and status == (0 if want else 1), "find -t %s --ulps=3: %r" % (name, out))
        with open(paths[0], "rb") as f:
            data = f.read()
        planted = data[:40] + image(bits_of(target + 2)) + data[40:]
        status, out, err = run(["find", "-t", name, "--ulps=3"] + order +
                               [hex_float(x)], planted)
        check(40 in offsets_of(out), "find -t %s at every byte offset: %r" % (name, out[:200]))


def laid_out(data, size, letters):
    """Little-endian values of `size` bytes laid out again as the letters
    say: position i holds the byte of significance letters[i] (A the most)."""
    out = bytearray()
    for v in range(0, len(data) - size + 1, size):
        big = data[v:v + size][::-1]
        out += bytes(big[ord(c) - ord("A")] for c in letters)
    return bytes(out)


def test_byte_orders(work, rng):
    doubles = [rng.choice([1.5, -0.1, 1e300, 5e-324, math.pi]) * rng.random() for _ in range(500)]
    little = struct.pack("<%dd" % len(doubles), *doubles)
    lines = "".join(repr(x) + "\n" for x in doubles).encode()
    for letters in ("DCBAHGFE", "ABCDEFGH", "EFGHABCD", "BADCFEHG", "HGFEDCBA", "GHEFCDAB"):
        laid = laid_out(little, 8, letters)
        status, out, err = run(["encode", "--ieee", "--raw", "--byte-order=" + letters], lines)
        check(out.encode("latin-1") == laid, "encode --raw --byte-order=%s" % letters)
        status, out, err = run(["dump", "--value=shortest", "--byte-order=" + letters], laid)
        check([line.split("\t")[2] for line in out.splitlines()] == [repr(x) for x in doubles],
              "dump --byte-order=%s: %r" % (letters, err))
        status, out, err = run(["find", "--stride=8", "--byte-order=" + letters, "--", repr(doubles[7])], laid)
        check(offsets_of(out) == [8 * i for i, x in enumerate(doubles) if x == doubles[7]], "find --byte-order=" + letters)
    floats = [struct.unpack("<f", struct.pack("<f", rng.uniform(-100, 100)))[0] for _ in range(500)]
    little = struct.pack("<%df" % len(floats), *floats)
    for letters in ("CDAB", "BADC", "ABCD", "DCBA", "DBCA"):
        laid = laid_out(little, 4, letters)
        status, out, err = run(["encode", "-t", "float", "--ieee", "--raw", "--byte-order=" + letters],
                               "".join(repr(x) + "\n" for x in floats).encode())
        check(out.encode("latin-1") == laid, "encode -t float --byte-order=%s" % letters)
        with open(os.path.join(work, "a.bin"), "wb") as f:
            f.write(laid)
        changed_floats = list(floats)
        changed_floats[99] = steps("float", floats[99], 5)
        with open(os.path.join(work, "b.bin"), "wb") as f:
            f.write(laid_out(struct.pack("<%df" % len(floats), *changed_floats), 4, letters))
        status, out, err = run(["cmp", "-t", "float", "--byte-order", letters, os.path.join(work, "a.bin"),
                                os.path.join(work, "b.bin")])
        check(out.split("\t")[0] == "%08x" % 396 and out.rstrip().endswith("\t+5") and status == 1,
              "cmp --byte-order=%s: %r" % (letters, out))
    # Modbus: 1.5 as a word-swapped float is 00 00 3f c0
    status, out, err = run(["dump", "-t", "float", "--byte-order=CDAB"], bytes.fromhex("00003fc0"))
    check(out == "00000000\t3f c0 00 00\t1.5\n", "Modbus CDAB: %r" % out)


def main():
    if not CLI:
        sys.exit(__doc__)
    rng = random.Random(23)
    with tempfile.TemporaryDirectory() as work:
        test_find(work, rng)
        test_cmp(work, rng)
        test_byte_orders(work, rng)
        test_ibm_and_vax(work, rng)
    print("%d failures" % len(failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
