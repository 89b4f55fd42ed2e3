"""What the Python tests of quorvex-cli share: running the program, counting
failures, and the exact arithmetic of their references (Python's fractions):
binary and decimal logarithms of rationals, rounding to nearest with ties to
even, and the texts of the Error line (printf's %+g with 6 digits, ulps with
2 decimals)."""
import subprocess
import sys
from fractions import Fraction

if hasattr(sys, "set_int_max_str_digits"):
    sys.set_int_max_str_digits(0)  # the exact values run to thousands of digits

CLI = sys.argv[1:]
failures = []


def check(condition, what, shown=20):
    if not condition:
        failures.append(what)
        if len(failures) <= shown:
            print("FAILED:", what)


def run(args, stdin=b""):
    r = subprocess.run(CLI + [a if isinstance(a, bytes) else a.encode() for a in args], input=stdin,
                       capture_output=True, timeout=300)
    return r.returncode, r.stdout, r.stderr


def floor_log2(x):
    e = x.numerator.bit_length() - x.denominator.bit_length()
    return e if Fraction(2) ** e <= x else e - 1


def floor_log10(x):
    # log10(2) ~ 0.30103: a first guess from the bit lengths, then corrected
    e = (x.numerator.bit_length() - x.denominator.bit_length()) * 30103 // 100000
    while Fraction(10) ** e > x:
        e -= 1
    while Fraction(10) ** (e + 1) <= x:
        e += 1
    return e


def round_half_even(x):
    n, r = divmod(x, 1)
    n = int(n)
    return n + 1 if r > Fraction(1, 2) or (r == Fraction(1, 2) and n % 2 == 1) else n


def significant_digits(text):
    mantissa = text.lstrip("-").split("e")[0].replace(".", "")
    return len(mantissa.strip("0"))


def g6(d):
    """%+g of the exact d with 6 significant digits, rounded to nearest, ties to even."""
    if d == 0:
        return "+0"
    sign = "+" if d > 0 else "-"
    a = abs(d)
    x = floor_log10(a)
    n = round_half_even(a / Fraction(10) ** (x - 5))
    if n == 10 ** 6:
        n, x = n // 10, x + 1
    digits = str(n)
    if -4 <= x < 6:
        text = digits[: x + 1] + "." + digits[x + 1:] if x >= 0 else "0." + "0" * (-x - 1) + digits
        text = text.rstrip("0").rstrip(".")
    else:
        text = (digits[0] + "." + digits[1:]).rstrip("0").rstrip(".") + "e%+03d" % x
    return sign + text


def two_decimals(r):
    sign = "+" if r >= 0 else "-"
    n = round_half_even(abs(r) * 100)
    return "%s%d.%02d" % (sign, n // 100, n % 100)
