#!/usr/bin/env python3
"""Writes the reference vectors of the shortest-text tests, from Python alone.

Each line: <type mode command name> <encoding in hex> <shortest text> <value as float.hex()>
("none" for an encoding with no text: infinities and NaNs).

 - binary16, bfloat16, float8-e5m2, float8-e4m3fn: every encoding; the
   shortest text by brute force over exact fractions (for n = 1, 2, ... the
   two n-digit decimals either side of the value, each rounded back to the
   format to nearest, ties to the even significand), written by Python's
   repr of the decimal; where numpy is there, its float16 repr must agree.
 - double: repr() of random and boundary doubles.
"""
import bisect
import random
import struct
import sys
from fractions import Fraction

FORMATS = {  # name: (precision, exponent bits, NaN only)
    "binary16": (11, 5, False),
    "bfloat16": (8, 8, False),
    "float8-e5m2": (3, 5, False),
    "float8-e4m3fn": (4, 4, True),
}


def decode(bits, precision, exponent_bits, nan_only):
    """(sign, Fraction magnitude) or (sign, None) for an infinity or NaN."""
    stored = precision - 1
    sign = bits >> (stored + exponent_bits) & 1
    field = bits >> stored & ((1 << exponent_bits) - 1)
    fraction = bits & ((1 << stored) - 1)
    bias = (1 << (exponent_bits - 1)) - 1
    top = (1 << exponent_bits) - 1
    if field == top and (not nan_only or fraction == (1 << stored) - 1):
        return sign, None
    significand = fraction | (1 << stored if field else 0)
    return sign, Fraction(significand) * Fraction(2) ** (max(field, 1) - bias - stored)


def check_format(name, out):
    precision, exponent_bits, nan_only = FORMATS[name]
    count = 1 << (precision + exponent_bits)
    values = []  # (magnitude, significand is even), every finite nonnegative value
    for bits in range(count // 2):
        sign, v = decode(bits, precision, exponent_bits, nan_only)
        if v is not None:
            values.append((v, bits & 1 == 0))
    # Beyond the largest finite value the next step up of its binade (IEEE:
    # 2^(max+1), read as infinity, even; E4M3FN: 480, its NaN, odd).
    largest = values[-1][0]
    step = values[-1][0] - values[-2][0]
    values.append((largest + step, not nan_only))
    magnitudes = [v for v, _ in values]
    index_of = {v: i for i, v in enumerate(magnitudes)}

    def round_back(x):
        i = bisect.bisect_left(magnitudes, x)
        if i == len(magnitudes):  # beyond the step above the largest value
            return i
        if magnitudes[i] == x:
            return i
        below, above = i - 1, i
        d_below, d_above = x - magnitudes[below], magnitudes[above] - x
        if d_below != d_above:
            return below if d_below < d_above else above
        return below if values[below][1] else above

    try:
        import numpy
    except ImportError:
        numpy = None
    for bits in range(count):
        sign, v = decode(bits, precision, exponent_bits, nan_only)
        if v is None:
            out.write(f"{name} {bits:x} none none\n")
            continue
        minus = "-" if sign else ""
        if v == 0:
            text = minus + "0.0"
        else:
            index = index_of[v]
            n = 1
            while True:
                k = len(str(int(v))) - 1 if v >= 1 else -len(str(int(1 / v)))
                while Fraction(10) ** k > v:
                    k -= 1
                while Fraction(10) ** (k + 1) <= v:
                    k += 1
                unit = Fraction(10) ** (k - n + 1)
                low = int(v / unit)  # floor, v > 0
                found = [t for t in (low, low + 1) if t > 0 and round_back(t * unit) == index]
                if found:
                    break
                n += 1
            if len(found) == 2:
                d0, d1 = v - found[0] * unit, found[1] * unit - v
                t = found[0] if d0 < d1 or (d0 == d1 and found[0] % 2 == 0) else found[1]
            else:
                t = found[0]
            exponent = k - n + 1
            text = minus + repr(float(f"{t}e{exponent}"))
        if numpy is not None and name == "binary16":
            expected = repr(numpy.frombuffer(struct.pack("<H", bits), dtype=numpy.float16)[0])
            if expected != text:
                sys.exit(f"binary16 {bits:04x}: numpy says {expected}, the brute force {text}")
        value = float(v) if not sign else -float(v)
        out.write(f"{name} {bits:x} {text} {value.hex()}\n")


def double_vectors(out):
    rng = random.Random(20240517)
    bits = [0, 1, 2, 0x000fffffffffffff, 0x0010000000000000, 0x0010000000000001, 0x7fefffffffffffff,
            0x3ff0000000000000, 0x3fb999999999999a, 0x4340000000000000, 0x433fffffffffffff,
            0x3f1a36e2eb1c432d, 0x44b52d02c7e14af6, 0x7e37e43c8800759c, 0x0000000000000003]
    # Every power of two, the values on either side, powers of ten.
    for e in range(1, 2047):
        bits += [e << 52, (e << 52) - 1, (e << 52) + 1]
    for p in range(-323, 309):
        x = float(f"1e{p}")
        bits.append(struct.unpack("<Q", struct.pack("<d", x))[0])
    bits += [rng.getrandbits(63) for _ in range(40000)]
    bits += [rng.getrandbits(52) for _ in range(2000)]  # subnormals
    for b in bits:
        for sign in (0, 1 << 63):
            x = struct.unpack("<d", struct.pack("<Q", b | sign))[0]
            if x != x or x in (float("inf"), float("-inf")):
                continue
            out.write(f"double {b | sign:x} {repr(x)} {x.hex()}\n")


def main():
    with open(sys.argv[1], "w") as out:
        for name in FORMATS:
            check_format(name, out)
        double_vectors(out)


if __name__ == "__main__":
    main()
