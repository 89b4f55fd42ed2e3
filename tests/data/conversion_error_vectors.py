#!/usr/bin/env python3
"""Writes conversion_error_vectors.inc: for each (type, text), the text of the
conversion error computed here in exact rational arithmetic (fractions), from
this script's own model of what a Value commit stores.

    python3 tests/data/conversion_error_vectors.py > tests/data/conversion_error_vectors.inc
"""
import re
from decimal import Decimal, Context, ROUND_HALF_EVEN, localcontext
from fractions import Fraction

# name: (precision, min exponent, max exponent, NaN only, dialog rules, kept digits)
FORMATS = {
    "Float": (24, -126, 127, False, True, 20),
    "Double": (53, -1022, 1023, False, True, 20),
    "LongDouble": (64, -16382, 16383, False, True, 21),
    "Binary16": (11, -14, 15, False, False, None),
    "BFloat16": (8, -126, 127, False, False, None),
    "Float8E5M2": (3, -14, 15, False, False, None),
    "Float8E4M3Fn": (4, -6, 8, True, False, None),
    "Binary128": (113, -16382, 16383, False, False, None),
}

DECIMAL = r"[ \t\n\v\f\r]*([+-]?)(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?"
HEX = r"[ \t\n\v\f\r]*([+-]?)0[xX]([0-9a-fA-F]+\.?[0-9a-fA-F]*|\.[0-9a-fA-F]+)([pP][+-]?\d+)?"
WORD = r"[ \t\n\v\f\r]*([+-]?)(infinity|inf|nan)"


def floor_log2(x):
    e = x.numerator.bit_length() - x.denominator.bit_length()
    if Fraction(2) ** e > x:
        e -= 1
    elif Fraction(2) ** (e + 1) <= x:
        e += 1
    return e


def round_to(x, fmt):
    """x (>= 0) rounded to nearest, ties to even, gradual underflow; 'inf'/'nan' past the end."""
    p, emin, emax, nan_only = fmt[:4]
    if x == 0:
        return Fraction(0)
    quantum = max(floor_log2(x) - p + 1, emin - p + 1)
    v = round(x / Fraction(2) ** quantum) * Fraction(2) ** quantum  # round() on a Fraction: half to even
    largest = (2 ** p - (2 if nan_only else 1)) * Fraction(2) ** (emax - p + 1)
    if v > largest:
        return "nan" if nan_only else "inf"
    return v


def read(text, fmt):
    """(sign, value or word) of the part of the text that is read."""
    dialog = fmt[4]
    m = re.match(HEX, text, re.I) if not dialog else None
    if m:
        mant = m.group(2)
        ip, _, fp = mant.partition(".")
        value = Fraction(int(ip + fp or "0", 16), 16 ** len(fp))
        if m.group(3):
            value *= Fraction(2) ** int(m.group(3)[1:])
        return m.group(1) == "-", value
    m = re.match(DECIMAL, text)
    if m:
        mant = m.group(2)
        ip, _, fp = mant.partition(".")
        exp = int(m.group(3)[1:]) if m.group(3) else 0
        value = Fraction(int(ip + fp or "0")) * Fraction(10) ** (exp - len(fp))
        return m.group(1) == "-", value
    m = re.match(WORD, text, re.I)
    if m:
        return m.group(1) == "-", m.group(2).lower()[:3]
    return None


def kept(value, fmt):
    """The dialog's reading: only the first n significant digits, the rest dropped."""
    n = fmt[5]
    if value == 0:
        return value
    point = int(floor_log2(value) * 0.30102999566398120) + 1  # 10^(point-1) <= value < 10^point, after the fix-up
    while Fraction(10) ** (point - 1) > value:
        point -= 1
    while Fraction(10) ** point <= value:
        point += 1
    scaled = value / Fraction(10) ** (point - n)
    return Fraction(scaled.numerator // scaled.denominator) * Fraction(10) ** (point - n)


def stored(name, text):
    fmt = FORMATS[name]
    r = read(text, fmt)
    if r is None:
        return None
    negative, value = r
    if isinstance(value, str):  # a word; E4M3FN has no infinity, only its NaN
        return negative, value, "nan" if fmt[3] else value
    if fmt[4]:  # the dialog's conversions
        k = kept(value, fmt)
        if name == "Float":
            d = round_to(k, FORMATS["Double"])
            if d != "inf" and 0 < d < Fraction(2) ** -1022:
                d = Fraction(0)
            s = d if d == "inf" else round_to(d, fmt)
        else:
            s = round_to(k, fmt)
            if s != "inf" and 0 < s < Fraction(2) ** fmt[1]:
                s = Fraction(0)
    else:
        s = round_to(value, fmt)
    return negative, value, s


def g6(x):
    """%+g of a nonzero Fraction, 6 significant digits, ties to even."""
    with localcontext(Context(prec=100000)):
        exact = Decimal(x.numerator) / Decimal(x.denominator)
    r = Context(prec=6, rounding=ROUND_HALF_EVEN).plus(exact)
    sign = "-" if r < 0 else "+"
    t = r.as_tuple()
    ds = "".join(map(str, t.digits)).rstrip("0") or "0"
    xexp = r.adjusted()
    if -4 <= xexp < 6:
        if xexp < 0:
            body = "0." + "0" * (-xexp - 1) + ds
        else:
            whole = ds[: xexp + 1].ljust(xexp + 1, "0")
            frac = ds[xexp + 1:]
            body = whole + ("." + frac if frac else "")
    else:
        body = ds[0] + ("." + ds[1:] if len(ds) > 1 else "") + "e" + ("-" if xexp < 0 else "+") + "%02d" % abs(xexp)
    return sign + body


def ulps(x):
    h = round(abs(x) * 100)
    return ("-" if x < 0 else "+") + "%d.%02d" % (h // 100, h % 100)


def expected(name, text):
    fmt = FORMATS[name]
    r = stored(name, text)
    if r is None:
        return None
    negative, value, s = r
    if value == "nan":
        return None
    if value == "inf":
        return "overflow to NaN" if s == "nan" else "0 (exact)"
    if s == "inf":
        return "overflow to infinity"
    if s == "nan":
        return "overflow to NaN"
    sign = -1 if negative else 1
    diff = sign * (s - value)
    if diff == 0:
        return "0 (exact)"
    p, emin = fmt[0], fmt[1]
    if s == 0:
        if fmt[4]:
            return g6(diff) + " (flushed to zero)"
        return g6(diff) + " (" + ulps(diff / Fraction(2) ** (emin - p + 1)) + " ulp)"
    ulp = Fraction(2) ** max(floor_log2(s) - p + 1, emin - p + 1)
    return g6(diff) + " (" + ulps(diff / ulp) + " ulp)"


CASES = [
    ("Double", ["0.1", "1.5", "1e-310", "1e400", "0.3", "-2.5e-3x", "123456789012345678901234567890",
                "1.7976931348623157e308", "1.7976931348623158e308", "2.2250738585072014e-308", "4.9e-324",
                "9007199254740993", "9007199254740993.00000000000000000000001",
                "0.1000000000000000055511151231257827021181583404541015625", "-0", "0", "inf", "-infinity", "nan",
                "abc", "  -1e-320", "1e22", "1e23", "0x10", "100000", "1234567.5", "0.000123456789"]),
    ("Float", ["0.1", "3.4028235e38", "3.5e38", "1e-45", "1e-46", "16777217", "1e-310", "-7.006e-46", "0.2"]),
    ("LongDouble", ["0.1", "1e-4940", "1.18973149535723176502e4932", "3.14159265358979323846264338327950288",
                    "1e4933", "18446744073709551617", "-3.6451995318824746025e-4951"]),
    ("Binary16", ["0.1", "65504", "65520", "65519.99", "1e-8", "3e-8", "0x1.ffcp15", "1e-999999", "-5.9604644775390625e-8",
                  "0x1p-26", "0x1p-16400", "-0x1.8p-16999", "0x.8p-16494"]),
    ("BFloat16", ["3.14159", "1e39", "-1e-40", "0x1.fep127", "0x.8p-16494", "0x1p-160"]),
    ("Float8E5M2", ["0.3", "57344", "61440", "61439.999", "1e-5"]),
    ("Float8E4M3Fn", ["464", "465", "0.3", "inf", "-448", "0.0009765625", "0.001", "0x1p-16000"]),
    ("Binary128", ["0.1", "1e-4966", "1.18973149535723176508575932662800702e4932", "1.2e4932", "0x1.8p-16494",
                   "3.141592653589793238462643383279502884197", "-2.5e-4950", "1e-4950", "0x1p-16495",
                   "0x1.0000000000000000000000000001p-16496", "0x1p-16600"]),
]


def c_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    print("// Written by conversion_error_vectors.py; do not edit.")
    for name, texts in CASES:
        for text in texts:
            e = expected(name, text)
            print("{TypeMode::%s, %s, %s}," % (name, c_string(text), "nullptr" if e is None else c_string(e)))


if __name__ == "__main__":
    main()
