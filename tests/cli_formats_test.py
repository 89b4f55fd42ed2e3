#!/usr/bin/env python3
"""The formats of machine-learning and legacy data through the built
quorvex-cli, against a reference written here from the formats'
definitions alone, in exact rational arithmetic (Python's fractions):

  - every encoding of every 1-byte format (FP8, E8M0, FP6, FP4 and a few
    eXmY ones), random and boundary encodings of the wider ones (IBM, VAX,
    int128, uint128, eXmY up to 128 bits): value, class, exact value,
    shortest text (it reads back, no text of fewer digits does, none of as
    many lies closer), hex float, neighbours;
  - texts to encodings: every value, every midpoint between neighbours
    (both directions of each tie), just beside them, beyond the largest and
    below the least values, random texts;
  - the Error line after a Value commit, and --strict's reasons;
  - the facts table (--list-types --long --json) against the same model,
    and the largest values the formats are known by;
  - e5m10 is binary16 bit for bit (numpy's float16 where it is there).

    tests/cli_formats_test.py [EMULATOR...] QUORVEX_CLI
"""
import json
import os
import random
import sys
from concurrent.futures import ThreadPoolExecutor
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from exact_reference import (CLI, check, failures, floor_log10, floor_log2, g6, round_half_even, run,  # noqa: E402
                             significant_digits, two_decimals)


# --- the reference ----------------------------------------------------------------------

class Format:
    """A floating format by its definition.

    kind: 'ieee' (infinities and NaNs under the all-ones exponent), 'fn'
    (no infinities, S.1..1.1..1 the NaN), 'fnuz' (no infinities or -0,
    1.0..0 the NaN), 'finite' (every encoding finite, saturating), 'e8m0',
    'ibm', 'vax'."""

    def __init__(self, name, kind, ebits, fbits, bias=None, label=None, vax_excess=None):
        self.name, self.kind, self.ebits, self.fbits = name, kind, ebits, fbits
        self.label = label
        self.sign_bits = 0 if kind == "e8m0" else 1
        self.bits = self.sign_bits + ebits + fbits
        self.size = (self.bits + 7) // 8
        self.bias = (1 << (ebits - 1)) - 1 if bias is None else bias
        self.excess = vax_excess
        self.max_field = (1 << ebits) - 1
        self.fmask = (1 << fbits) - 1

    # encoding <-> memory image
    def to_memory(self, bits):
        image = bits.to_bytes(self.size, "big")
        if self.kind == "vax":  # 16-bit little-endian words, the sign's word first
            return b"".join(image[i:i + 2][::-1] for i in range(0, self.size, 2))
        return image[::-1]

    def decode(self, bits):
        """(class, value) with value a Fraction, or None for NaN / infinity / reserved
        (and for infinities ('infinity', sign))."""
        bits &= (1 << self.bits) - 1
        sign = bits >> (self.ebits + self.fbits) & 1 if self.sign_bits else 0
        e = bits >> self.fbits & self.max_field
        f = bits & self.fmask
        s = -1 if sign else 1
        k = self.kind
        if k == "e8m0":
            return ("NaN", None) if e == 255 else ("normal", Fraction(2) ** (e - 127))
        if k == "ibm":
            if f == 0:
                return "zero", Fraction(0) * s, sign
            cls = "normal" if f >> (self.fbits - 4) else "unnormalized"
            return cls, s * Fraction(f, 1 << self.fbits) * Fraction(16) ** (e - 64)
        if k == "vax":
            if e == 0:
                if sign:
                    return "reserved operand", None
                return ("zero" if f == 0 else "dirty zero"), Fraction(0)
            return "normal", s * Fraction((1 << self.fbits) + f, 1 << (self.fbits + 1)) * Fraction(2) ** (e - self.excess)
        if k == "ieee" and e == self.max_field:
            if f == 0:
                return "infinity", s
            return ("quiet NaN" if f >> (self.fbits - 1) else "signalling NaN"), None
        if k == "fn" and e == self.max_field and f == self.fmask:
            return "NaN", None
        if k == "fnuz" and sign and e == 0 and f == 0:
            return "NaN", None
        if e == 0:
            v = Fraction(f) * Fraction(2) ** (1 - self.bias - self.fbits)
            return ("subnormal" if f else "zero"), s * v, sign
        return "normal", s * Fraction((1 << self.fbits) + f) * Fraction(2) ** (e - self.bias - self.fbits)

    def value(self, bits):
        d = self.decode(bits)
        return d[1] if d[0] not in ("infinity",) and isinstance(d[1], Fraction) else None

    def has_negative_zero(self):
        return self.kind in ("ieee", "fn", "finite", "ibm")

    # the ordered canonical positive values, for the small formats
    def positive_values(self):
        values = {}
        for b in range(1 << self.bits):
            v = self.value(b)
            if v is not None and v > 0 and self.decode(b)[0] != "unnormalized":
                values.setdefault(v, b)
        return sorted(values), values

    def quantum(self, a):
        """The last digit's value at the magnitude a > 0 (at least the least exponent's)."""
        if self.kind == "ibm":
            k = floor_log2(a) // 4  # a in [16^k, 16^(k+1))
            return Fraction(16) ** (max(k, -65) - (self.fbits // 4 - 1))
        p = self.fbits + 1
        if self.kind == "vax":
            return Fraction(2) ** (floor_log2(a) - p + 1)
        if self.kind == "e8m0":
            return Fraction(2) ** floor_log2(a)
        return Fraction(2) ** (max(floor_log2(a), 1 - self.bias) - p + 1)

    def largest(self):
        if self.kind == "ibm":
            return (1 - Fraction(1, 1 << self.fbits)) * Fraction(16) ** 63
        if self.kind == "e8m0":
            return Fraction(2) ** 127
        if self.kind == "vax":
            return (1 - Fraction(1, 1 << (self.fbits + 1))) * Fraction(2) ** (self.max_field - self.excess)
        top = self.max_field - (1 if self.kind == "ieee" else 0)
        m = (1 << (self.fbits + 1)) - (2 if self.kind == "fn" else 1)
        return Fraction(m) * Fraction(2) ** (top - self.bias - self.fbits)

    def least_normal(self):
        if self.kind == "ibm":
            return Fraction(16) ** -65
        if self.kind == "e8m0":
            return Fraction(2) ** -127
        if self.kind == "vax":
            return Fraction(2) ** (-self.excess)
        return Fraction(2) ** (1 - self.bias)

    def least_positive(self):
        if self.kind in ("ibm", "vax", "e8m0"):
            return self.least_normal()
        return Fraction(2) ** (1 - self.bias - self.fbits)

    def encode_value(self, v, negative_zero=False):
        """The canonical encoding of a value of the format (or 0)."""
        sign = 1 if (v < 0 or (v == 0 and negative_zero)) else 0
        a = abs(v)
        top = sign << (self.ebits + self.fbits) if self.sign_bits else 0
        if a == 0:
            return top if self.has_negative_zero() else 0
        if self.kind == "e8m0":
            return floor_log2(a) + 127
        if self.kind == "ibm":
            k = floor_log2(a) // 4 + 1  # a = 0.F x 16^k
            return top | (k + 64) << self.fbits | int(a / Fraction(16) ** k * (1 << self.fbits))
        L = floor_log2(a)
        if self.kind == "vax":
            e = L + 1 + self.excess
            return top | e << self.fbits | (int(a / Fraction(2) ** (L - self.fbits)) & self.fmask)
        emin = 1 - self.bias
        if L < emin:
            return top | int(a / Fraction(2) ** (emin - self.fbits))
        return top | (L + self.bias) << self.fbits | (int(a / Fraction(2) ** (L - self.fbits)) & self.fmask)

    def round(self, x, negative=None):
        """What a text of the exact value x stores: an encoding, 'refused', or
        ('nan', why) for the NaN; negative: the text's sign (for zeros)."""
        neg = x < 0 or (x == 0 and negative)
        a = abs(x)
        if self.kind == "e8m0":
            if x <= 0 or neg:
                return "nan"
            L = floor_log2(a)
            mid = Fraction(3, 2) * Fraction(2) ** L
            up = a > mid or (a == mid and (L + 127) % 2 == 1)
            k = L + 1 if up else L
            if k > 127:
                return "nan"
            return max(k, -127) + 127
        if a == 0:
            return self.encode_value(Fraction(0), neg)
        q = self.quantum(a)
        if self.kind == "ibm" and a < self.least_normal():
            m = self.least_normal()
            r = m if a > m / 2 else Fraction(0)
        else:
            n = round_half_even(a / q)
            r = n * q
        big = self.largest()
        if r > big:
            if self.kind in ("ibm", "vax"):
                return "refused"
            if self.kind == "ieee":
                return self.sign_of(neg) | self.max_field << self.fbits
            if self.kind in ("fn", "fnuz"):
                return "nan"
            r = big  # saturates
        if self.kind == "vax" and r < self.least_normal():
            r = Fraction(0)
        return self.encode_value(-r if neg else r, neg)

    def sign_of(self, neg):
        return (1 << (self.ebits + self.fbits)) if neg and self.sign_bits else 0

    def interval(self, a, bits, below=None, above=None):
        """The texts that read back to the positive value a: (lo, hi, lo_closed, hi_closed),
        from its neighbours below and above (none at the ends of the range)."""
        even = bits % 2 == 0
        if above is None:  # the largest: the midpoint to the next value of an unbounded exponent
            hi, hi_closed = a + self.quantum(a) / 2, even
        else:
            hi, hi_closed = (a + above) / 2, even
        if below is None:
            if self.kind == "ibm":  # zero or the least normalized value, whichever is nearer
                return a / 2, hi, False, hi_closed
            # VAX, E8M0: a binade bottom of an unbounded rounding
            return a - self.quantum(a) / 4, hi, even, hi_closed
        return (a + below) / 2, hi, even, hi_closed


FORMATS = [
    Format("float8-e4m3", "ieee", 4, 3, label="Float8 E4M3"),
    Format("float8-e3m4", "ieee", 3, 4, label="Float8 E3M4"),
    Format("float8-e4m3fnuz", "fnuz", 4, 3, 8, label="Float8 E4M3FNUZ"),
    Format("float8-e5m2fnuz", "fnuz", 5, 2, 16, label="Float8 E5M2FNUZ"),
    Format("float8-e4m3b11fnuz", "fnuz", 4, 3, 11, label="Float8 E4M3B11FNUZ"),
    Format("float8-e8m0fnu", "e8m0", 8, 0, 127, label="Float8 E8M0FNU"),
    Format("float6-e2m3fn", "finite", 2, 3, label="Float6 E2M3FN"),
    Format("float6-e3m2fn", "finite", 3, 2, label="Float6 E3M2FN"),
    Format("float4-e2m1fn", "finite", 2, 1, label="Float4 E2M1FN"),
    Format("float8-e4m3fn", "fn", 4, 3, label="Float8 E4M3FN"),
    Format("float8-e5m2", "ieee", 5, 2, label="Float8 E5M2"),
    Format("e3m2", "ieee", 3, 2, label="E3M2"),
    Format("e2m5-b0-fn", "fn", 2, 5, 0, label="E2M5-B0-FN"),
    Format("e4m2-fnuz", "fnuz", 4, 2, label="E4M2-FNUZ"),
    Format("e1m2-finite", "finite", 1, 2, label="E1M2-FINITE"),
]
WIDE = [
    Format("ibm32", "ibm", 7, 24, label="IBM32"),
    Format("ibm64", "ibm", 7, 56, label="IBM64"),
    Format("vax-f", "vax", 8, 23, vax_excess=128, label="VAX F"),
    Format("vax-d", "vax", 8, 55, vax_excess=128, label="VAX D"),
    Format("vax-g", "vax", 11, 52, vax_excess=1024, label="VAX G"),
    Format("e5m10", "ieee", 5, 10, label="E5M10"),
    Format("e8m23-fnuz", "fnuz", 8, 23, label="E8M23-FNUZ"),
    Format("e6m9-b40-finite", "finite", 6, 9, 40, label="E6M9-B40-FINITE"),
    Format("e15m112", "ieee", 15, 112, label="E15M112"),
]




def check_shortest(a, text, interval, where):
    """text (of the magnitude a) is the shortest decimal in the interval, and the closest of those."""
    lo, hi, lo_closed, hi_closed = interval
    x = abs(Fraction(text))

    def inside(y):
        return lo < y < hi or (lo_closed and y == lo) or (hi_closed and y == hi)

    check(inside(x), "%s: %s does not read back (%s to %s)" % (where, text, lo, hi))
    top = floor_log10(hi)
    for n in range(1, 40):
        step = Fraction(10) ** (top - n + 1)
        candidates = [k * step for k in range(int(-((-lo) // step)), int(hi // step) + 1) if inside(k * step)]
        if candidates:
            fine = step / 10
            candidates += [k * fine for k in range(int(-((-lo) // fine)), int(hi // fine) + 1)
                           if inside(k * fine) and k * fine < Fraction(10) ** top]
            check(significant_digits(text) == n, "%s: %s has %d digits, %d would do" % (where, text, significant_digits(text), n))
            best = min(abs(c - a) for c in candidates)
            check(abs(x - a) == best, "%s: %s is not the closest of %d digits" % (where, text, n))
            return


def hex_value(text):
    neg = text.startswith("-")
    t = text.lstrip("-")[2:]
    mantissa, exponent = t.split("p")
    whole, _, frac = mantissa.partition(".")
    v = Fraction(int(whole + frac, 16), 16 ** len(frac)) * Fraction(2) ** int(exponent)
    return -v if neg else v


def dump(fmt_name, data, *options):
    status, out, err = run(["dump", "-t", fmt_name, "--class"] + list(options), data)
    check(status == 0 and err == b"", "dump -t %s %s: status %d %r" % (fmt_name, options, status, err[:200]))
    return [line.split("\t") for line in out.decode("ascii").split("\n")[:-1]]


def explain(fmt_name, args):
    status, out, err = run(["-t", fmt_name] + args + ["--explain", "--json"])
    return status, (json.loads(out) if out else {}), err.decode()


def hex_field(fmt, bits):
    """The Hex field: the encoding, most significant byte first."""
    return " ".join("%02x" % b for b in bits.to_bytes(fmt.size, "big"))


# --- encodings to texts -------------------------------------------------------------

def check_encodings(fmt, encodings, neighbours, pool):
    """neighbours(bits) -> (up bits or None, down bits or None, interval or None)."""
    data = b"".join(fmt.to_memory(b) for b in encodings)
    view = dump(fmt.name, data)
    shortest = dump(fmt.name, data, "--value=shortest")
    exact = dump(fmt.name, data, "--value=exact")
    hexes = dump(fmt.name, data, "--value=hex")
    check(len(view) == len(encodings), "%s: %d lines for %d" % (fmt.name, len(view), len(encodings)))
    for bits, v, s, e, h in zip(encodings, view, shortest, exact, hexes):
        where = "%s %s" % (fmt.name, hex_field(fmt, bits))
        d = fmt.decode(bits)
        cls = d[0]
        check(v[1] == hex_field(fmt, bits), "%s: Hex column %s" % (where, v[1]))
        check(v[3] == cls, "%s: class %s, expected %s" % (where, v[3], cls))
        if cls in ("NaN", "quiet NaN", "signalling NaN"):
            check(v[2] == s[2] == e[2] == h[2] == "nan", "%s: NaN texts %s" % (where, [v[2], s[2], e[2], h[2]]))
            continue
        if cls == "infinity":
            want = "-inf" if d[1] < 0 else "inf"
            check(v[2] == s[2] == e[2] == h[2] == want, "%s: infinity texts" % where)
            continue
        if cls == "reserved operand":
            check(v[2] == s[2] == e[2] == h[2] == "reserved", "%s: reserved texts %s" % (where, [v[2], s[2], e[2], h[2]]))
            continue
        value = d[1]
        negative_zero = value == 0 and len(d) > 2 and d[2] == 1 and fmt.has_negative_zero()
        check(Fraction(e[2]) == value and (e[2].startswith("-") == (value < 0 or negative_zero)),
              "%s: exact %s, expected %s" % (where, e[2], value))
        check(hex_value(h[2]) == value, "%s: hex float %s" % (where, h[2]))
        if value == 0:
            want = "-0.0" if negative_zero else "0.0"
            check(v[2] == s[2] == want, "%s: zero as %s %s" % (where, v[2], s[2]))
            continue
        if cls == "unnormalized" and abs(value) < fmt.least_normal():
            continue  # no text reads back to it
        interval = neighbours(bits)[2]
        check(v[2] == s[2], "%s: Value %s, shortest %s" % (where, v[2], s[2]))
        check_shortest(abs(value), s[2], interval, where)

    # the neighbours, by --explain, for a sample (every encoding of the small ones)
    def one(bits):
        status, obj, err = explain(fmt.name, ["-x", hex_field(fmt, bits)])
        return bits, status, obj

    every = fmt.size == 1 and fmt.name.startswith("float")
    for bits, status, obj in pool.map(one, encodings if every else encodings[:: max(1, len(encodings) // 60)]):
        where = "%s %s" % (fmt.name, hex_field(fmt, bits))
        up, down, _ = neighbours(bits)
        check(status == 0, "%s: --explain status %d" % (where, status))
        check(obj.get("next_up") == (hex_field(fmt, up) if up is not None else None),
              "%s: next up %s, expected %s" % (where, obj.get("next_up"), up is not None and hex_field(fmt, up)))
        check(obj.get("next_down") == (hex_field(fmt, down) if down is not None else None),
              "%s: next down %s, expected %s" % (where, obj.get("next_down"), down is not None and hex_field(fmt, down)))


def small_neighbours(fmt):
    """Neighbours and intervals of a small format, from the ordered list of its values."""
    positives, encoding_of = fmt.positive_values()
    signed = fmt.sign_bits == 1
    values = ([-v for v in reversed(positives)] if signed else []) + ([Fraction(0)] if fmt.kind != "e8m0" else []) + positives
    infinities = fmt.kind == "ieee"

    def enc(v, negzero=False):
        return fmt.encode_value(v, negzero)

    def neighbours(bits):
        d = fmt.decode(bits)
        cls = d[0]
        if cls in ("NaN", "quiet NaN", "signalling NaN"):
            return None, None, None
        if cls == "infinity":
            top = enc(positives[-1]) if d[1] > 0 else enc(-positives[-1])
            return (None, top, None) if d[1] > 0 else (top, None, None)
        v = d[1]
        if v == 0:
            up = enc(positives[0])
            down = enc(-positives[0]) if signed else None
            return up, down, None
        i = values.index(v)
        up = enc(values[i + 1], values[i + 1] == 0) if i + 1 < len(values) else None
        down = enc(values[i - 1], values[i - 1] == 0 and v < 0) if i > 0 else None
        if up is None and infinities:
            up = fmt.max_field << fmt.fbits
        if down is None and infinities and signed:
            down = fmt.sign_of(True) | fmt.max_field << fmt.fbits
        if v > 0 and i + 1 < len(values) and values[i + 1] == 0:
            pass
        a = abs(v)
        j = positives.index(a)
        below = positives[j - 1] if j > 0 else (Fraction(0) if fmt.kind not in ("e8m0", "vax") else None)
        above = positives[j + 1] if j + 1 < len(positives) else None
        interval = fmt.interval(a, encoding_of[a], below, above)
        return up, down, interval

    return neighbours


def wide_neighbours(fmt):
    """The same from arithmetic, for the wide formats."""
    least, largest = fmt.least_positive(), fmt.largest()

    def next_above(a):  # a >= 0
        if a == 0:
            return least
        if a == largest:
            return None
        return a + fmt.quantum(a)

    def next_below(a):  # a > 0: the largest value below it, 0 or none
        if a == least:
            return Fraction(0) if fmt.kind != "e8m0" else None
        q = fmt.quantum(a)
        r = a - q
        if fmt.quantum(r) < q:  # a is a binade (hex binade) bottom
            r = a - fmt.quantum(r)
        return r

    def neighbours(bits):
        d = fmt.decode(bits)
        if d[0] in ("NaN", "quiet NaN", "signalling NaN", "reserved operand"):
            return None, None, None
        if d[0] == "infinity":
            top = fmt.encode_value(largest if d[1] > 0 else -largest)
            return (None, top, None) if d[1] > 0 else (top, None, None)
        v = d[1]
        a = abs(v)
        negzero = v == 0 and len(d) > 2 and d[2] == 1 and fmt.has_negative_zero()

        def enc(x, nz=False):
            return fmt.encode_value(x, nz)

        inf = fmt.max_field << fmt.fbits if fmt.kind == "ieee" else None
        if v == 0:
            return enc(least), enc(-least), None
        if fmt.kind == "ibm" and a < fmt.least_normal():  # unnormalized, between 0 and the least
            if v > 0:
                return enc(least), enc(Fraction(0)), None
            return enc(Fraction(0), True), enc(-least), None
        up_a, down_a = next_above(a), next_below(a)
        if v > 0:
            up = enc(up_a) if up_a is not None else inf
            down = enc(down_a) if down_a is not None else None
        else:
            up = enc(-down_a, down_a == 0) if down_a is not None else None
            down = enc(-up_a) if up_a is not None else (fmt.sign_of(True) | inf if inf is not None else None)
        if fmt.kind in ("fnuz", "vax") and up is not None and v < 0 and down_a == 0:
            up = 0
        below = down_a if (down_a is not None and down_a > 0) or fmt.kind not in ("ibm", "vax") else None
        if fmt.kind not in ("ibm", "vax") and down_a == 0:
            below = Fraction(0)
        interval = fmt.interval(a, fmt.encode_value(a), below, up_a)
        return up, down, interval

    return neighbours


def wide_encodings(fmt, rng, count):
    n = fmt.bits
    top = 1 << (n - 1) if fmt.sign_bits else 0
    e, f = fmt.ebits, fmt.fbits
    chosen = [0, 1, fmt.fmask, 1 << f, (1 << f) | 1, top, top | 1, (1 << n) - 1, ((fmt.max_field - 1) << f) | fmt.fmask,
              (fmt.max_field << f), (fmt.max_field << f) | fmt.fmask, (fmt.bias << f), (fmt.bias << f) | 1,
              ((fmt.bias - 1) << f) | fmt.fmask]
    if fmt.kind == "ibm":  # hex-binade bottoms and tops, unnormalized fractions
        lead = 1 << (f - 4)
        chosen += [(64 << f) | lead, (65 << f) | lead, (64 << f) | (16 * lead - 1), lead, lead - 1, (65 << f) | (lead >> 4),
                   top | (65 << f) | lead, (127 << f) | fmt.fmask, top | (127 << f) | fmt.fmask, (1 << f) | lead]
    values = [c & ((1 << n) - 1) for c in chosen] + [rng.getrandbits(n) for _ in range(count)]
    return values


# --- texts to encodings ---------------------------------------------------------------



def exact_text(x):
    """An exact decimal text of a dyadic rational x: n / 2^k = n 5^k / 10^k."""
    k = x.denominator.bit_length() - 1
    return "%de-%d" % (x.numerator * 5 ** k, k)


def check_texts(fmt, texts):
    """encode --raw of every text against the reference's rounding."""
    data = "".join(t + "\n" for t in texts).encode()
    status, out, err = run(["encode", "-t", fmt.name, "--raw"], data)
    rejected = set()
    for line in err.decode().split("\n"):
        if line.startswith("quorvex-cli: line "):
            rejected.add(int(line.split()[2].rstrip(":")) - 1)
    at = 0
    for i, t in enumerate(texts):
        x = Fraction(t) if t not in ("inf", "-inf", "nan") else None
        want = fmt.round(x, t.startswith("-")) if x is not None else None
        if i in rejected:
            check(want == "refused", "%s: %s refused, expected %s" % (fmt.name, t, want))
            continue
        got = int.from_bytes(out[at:at + fmt.size][::-1] if fmt.kind != "vax" else
                             b"".join(out[at + j:at + j + 2][::-1] for j in range(0, fmt.size, 2)), "big")
        at += fmt.size
        if want is None:
            continue
        if want == "nan":
            check(fmt.decode(got)[0] == "NaN", "%s: %s stored %x, expected the NaN" % (fmt.name, t, got))
        else:
            check(got == want, "%s: %s stored %s, expected %s" % (fmt.name, t, hex_field(fmt, got),
                                                               want if want == "refused" else hex_field(fmt, want)))


def texts_around(fmt, values, rng):
    """Each value, the midpoints between neighbours (ties both ways), just beside them, beyond the ends."""
    out = []
    ordered = sorted(set(values))
    for a, b in zip(ordered, ordered[1:]):
        mid = (a + b) / 2
        eps = (b - a) / 1024
        out += [exact_text(a), exact_text(mid), exact_text(mid + eps), exact_text(mid - eps)]
    big, q = fmt.largest(), fmt.quantum(fmt.largest())
    small = fmt.least_positive()
    out += [exact_text(big + q / 2), exact_text(big + q / 2 + q / 64), exact_text(big + q / 2 - q / 64), exact_text(2 * big),
            exact_text(-(big + q / 2)), exact_text(small / 2), exact_text(small / 2 + small / 64), exact_text(small / 4),
            exact_text(-small / 2), exact_text(fmt.least_normal() * 3 / 4), exact_text(fmt.least_normal() * 3 / 4 + small / 1024),
            "0", "-0", "1e-9999", "-1e-9999", "1e9999"]
    return [t for t in out if len(t) <= 256]  # the longest text a type takes


# --- the Error line and --strict --------------------------------------------------------





def check_error_lines(fmt, texts, pool):
    def one(t):
        return t, explain(fmt.name, ["-v", t])

    for t, (status, obj, err) in pool.map(one, texts):
        x = Fraction(t)
        want = fmt.round(x, t.startswith("-"))
        where = "-t %s -v %s" % (fmt.name, t)
        if want == "refused":
            check(status == 1 and err.startswith("You wrongly entered...: "), "%s: status %d %r" % (where, status, err))
            status, _, err = explain(fmt.name, ["-v", t, "--strict"])
            rng_text = "out of range for %s (" % fmt.label
            check(status == 1 and rng_text in err, "%s --strict: %r" % (where, err))
            continue
        check(status == 0, "%s: status %d" % (where, status))
        error = obj.get("error")
        if want == "nan":
            if fmt.kind == "e8m0" and x <= 0:
                check(error == ("zero to NaN" if x == 0 else "negative to NaN"), "%s: Error %s" % (where, error))
            else:
                check(error == "overflow to NaN", "%s: Error %s" % (where, error))
            continue
        d = fmt.decode(want)
        if d[0] == "infinity":
            check(error == "overflow to infinity", "%s: Error %s" % (where, error))
            continue
        stored = d[1]
        if fmt.kind == "finite" and round_half_even(abs(x) / fmt.quantum(abs(x))) * fmt.quantum(abs(x)) > fmt.largest():
            check(error is not None and error.startswith("overflow, saturated to ") and
                  Fraction(error.split(" to ")[1]) != 0, "%s: Error %s" % (where, error))
            continue
        if stored == x:
            check(error == "0 (exact)", "%s: Error %s" % (where, error))
            continue
        diff = stored - x
        unit = fmt.quantum(abs(stored)) if stored != 0 else fmt.least_positive()
        want_text = g6(diff) + " (" + two_decimals(diff / unit) + " ulp)"
        check(error == want_text, "%s: Error %s, expected %s" % (where, error, want_text))


# --- the facts table ----------------------------------------------------------------

def shortest_check_value(fmt, text, value):
    """text reads back to value in fmt (as the reference rounds)."""
    return fmt.round(Fraction(text)) == fmt.encode_value(value)


def check_facts():
    status, out, err = run(["--list-types", "--long", "--json"])
    check(status == 0 and err == b"", "--list-types --long --json: %d %r" % (status, err))
    rows = {row["name"]: row for row in json.loads(out)}
    keys = ["name", "bytes", "sign_bits", "exponent_bits", "fraction_bits", "radix", "precision", "bias",
            "min_exponent", "max_exponent", "max", "min_normal", "min_subnormal", "epsilon", "finite_values",
            "infinities", "nans", "negative_zero"]
    status, names, _ = run(["--list-types"])
    listed = [n for n in names.decode().split("\n") if n and n not in ("half", "quad")]
    check(list(rows) == listed, "facts rows %r" % list(rows))
    for fmt in FORMATS + WIDE:
        if fmt.name not in rows:
            continue
        row = rows[fmt.name]
        check(list(row) == keys, "%s facts keys %r" % (fmt.name, list(row)))
        check(row["bytes"] == fmt.size and row["sign_bits"] == fmt.sign_bits and row["exponent_bits"] == fmt.ebits and
              row["fraction_bits"] == fmt.fbits, "%s widths %r" % (fmt.name, row))
        radix = 16 if fmt.kind == "ibm" else 2
        precision = fmt.fbits // 4 if fmt.kind == "ibm" else fmt.fbits + 1
        bias = 64 if fmt.kind == "ibm" else fmt.excess if fmt.kind == "vax" else fmt.bias
        least = fmt.least_normal()
        min_exp = floor_log2(least) // (4 if radix == 16 else 1)
        max_exp = floor_log2(fmt.largest()) // (4 if radix == 16 else 1)
        check([row["radix"], row["precision"], row["bias"], row["min_exponent"], row["max_exponent"]] ==
              [radix, precision, bias, min_exp, max_exp], "%s: %r" % (fmt.name, row))
        check(Fraction(radix) ** row["min_exponent"] == least and fmt.largest() < Fraction(radix) ** (row["max_exponent"] + 1),
              "%s: exponents do not bound the range" % fmt.name)
        check(shortest_check_value(fmt, row["max"], fmt.largest()), "%s: max %s" % (fmt.name, row["max"]))
        check(shortest_check_value(fmt, row["min_normal"], least), "%s: min_normal %s" % (fmt.name, row["min_normal"]))
        check(shortest_check_value(fmt, row["min_subnormal"], fmt.least_positive()),
              "%s: min_subnormal %s" % (fmt.name, row["min_subnormal"]))
        eps = Fraction(radix) ** (1 - precision)
        check(shortest_check_value(fmt, row["epsilon"], eps) and fmt.round(1 + eps) != fmt.round(Fraction(1)),
              "%s: epsilon %s" % (fmt.name, row["epsilon"]))
        if fmt.size == 1:
            count = sum(1 for b in range(1 << fmt.bits) if fmt.value(b) is not None)
            check(row["finite_values"] == count, "%s: %d finite values, counted %d" % (fmt.name, row["finite_values"], count))
        check([row["infinities"], row["nans"], row["negative_zero"]] ==
              [fmt.kind == "ieee", fmt.kind in ("ieee", "fn", "fnuz", "e8m0"), fmt.has_negative_zero()],
              "%s: specials %r" % (fmt.name, row))
    # The largest values the formats are known by.
    known = {"float8-e4m3": 240, "float8-e3m4": Fraction(31, 2), "float8-e4m3fnuz": 240, "float8-e5m2fnuz": 57344,
             "float8-e4m3b11fnuz": 30, "float6-e2m3fn": Fraction(15, 2), "float6-e3m2fn": 28, "float4-e2m1fn": 6}
    by_name = {f.name: f for f in FORMATS}
    for name, largest in known.items():
        check(by_name[name].largest() == largest, "reference %s largest" % name)
        check(shortest_check_value(by_name[name], rows[name]["max"], Fraction(largest)), "%s max %s" % (name, rows[name]["max"]))
    check(rows["ibm32"]["finite_values"] == 2 * 128 * 15 * 2 ** 20 + 2, "ibm32 count")
    check(rows["vax-f"]["finite_values"] == 2 * 255 * 2 ** 23 + 1, "vax-f count")
    # integer rows: the range, no float keys
    for name, lo, hi in [("int128", -(1 << 127), (1 << 127) - 1), ("uint128", 0, (1 << 128) - 1), ("short", -32768, 32767)]:
        check(rows[name] == {"name": name, "bytes": 16 if "128" in name else 2, "sign_bits": 1 if lo else 0,
                             "min": str(lo), "max": str(hi)}, "%s facts %r" % (name, rows[name]))
    # one format by its widths
    status, out, _ = run(["-t", "e5m10", "--list-types", "--long", "--json"])
    check(status == 0 and [r["name"] for r in json.loads(out)] == ["e5m10"], "-t e5m10 facts: %r" % out[:200])
    binary16 = dict(rows["binary16"], name="e5m10")
    check(json.loads(out)[0] == binary16, "e5m10 facts differ from binary16's")


# --- integers of 128 bits --------------------------------------------------------------

def check_int128(rng):
    for name, signed in (("int128", True), ("uint128", False)):
        values = [0, 1, (1 << 127) - 1, 1 << 127, (1 << 128) - 1, (1 << 64) - 1, 1 << 64] + \
                 [rng.getrandbits(128) for _ in range(300)]
        data = b"".join(v.to_bytes(16, "little") for v in values)
        rows = dump(name, data)
        for v, row in zip(values, rows):
            want = v - (1 << 128) if signed and v >> 127 else v
            check(row[2] == str(want) and row[1] == " ".join("%02x" % b for b in v.to_bytes(16, "big")),
                  "%s %x: %r" % (name, v, row))
        texts = [str(v - (1 << 128) if signed and v >> 127 else v) for v in values]
        texts += ["170141183460469231731687303715884105728", "-170141183460469231731687303715884105729",
                  "340282366920938463463374607431768211456", "-1", "0x" + "f" * 32, "-0x8" + "0" * 31]
        status, out, err = run(["encode", "-t", name, "--raw"], "".join(t + "\n" for t in texts).encode())
        at = 0
        for i, t in enumerate(texts):
            x = int(t, 0) if t.lstrip("-").startswith("0x") else int(t)
            lo, hi = (-(1 << 127), (1 << 127) - 1) if signed else (0, (1 << 128) - 1)
            if not lo <= x <= hi:
                check(("line %d:" % (i + 1)).encode() in err, "%s: %s not refused" % (name, t))
                continue
            got = int.from_bytes(out[at:at + 16], "little")
            at += 16
            check(got == x % (1 << 128), "%s: %s stored %x" % (name, t, got))
        for v in [0, (1 << 127) - 1, 1 << 127, (1 << 128) - 1]:
            status, obj, _ = explain(name, ["-x", " ".join("%02x" % b for b in v.to_bytes(16, "big"))])
            top = (1 << 127) - 1 if signed else (1 << 128) - 1
            bottom = 1 << 127 if signed else 0
            up = None if v == top else (v + 1) % (1 << 128)
            down = None if v == bottom else (v - 1) % (1 << 128)
            for key, n in (("next_up", up), ("next_down", down)):
                want = None if n is None else " ".join("%02x" % b for b in n.to_bytes(16, "big"))
                check(obj.get(key) == want, "%s %x: %s %s" % (name, v, key, obj.get(key)))


def check_binary16_twin():
    data = b"".join(b.to_bytes(2, "little") for b in range(0, 65536, 7))
    for column in ("view", "shortest", "exact", "hex"):
        a = run(["dump", "-t", "binary16", "--class", "--value=" + column], data)[1]
        b = run(["dump", "-t", "e5m10", "--class", "--value=" + column], data)[1]
        check(a == b, "e5m10 and binary16 differ in --value=%s" % column)
    try:
        import numpy
    except ImportError:
        print("numpy not found: the float16 cross-check is skipped")
        return
    rows = dump("e5m10", data, "--value=shortest")
    for row in rows:
        bits = int(row[1].replace(" ", ""), 16)
        h = numpy.frombuffer(bits.to_bytes(2, "little"), dtype=numpy.float16)[0]
        if numpy.isnan(h):
            check(row[2] == "nan", "e5m10 %04x: %s" % (bits, row[2]))
        elif numpy.isinf(h):
            check(row[2] == ("-inf" if h < 0 else "inf"), "e5m10 %04x: %s" % (bits, row[2]))
        else:
            check(numpy.float16(row[2]) == h, "e5m10 %04x: %s" % (bits, row[2]))


def main():
    if not CLI:
        sys.exit(__doc__)
    rng = random.Random(20270103)
    with ThreadPoolExecutor(max_workers=8) as pool:
        for fmt in FORMATS:
            check_encodings(fmt, list(range(1 << fmt.bits)), small_neighbours(fmt), pool)
            positives, _ = fmt.positive_values()
            values = positives + ([-v for v in positives] if fmt.sign_bits else []) + [Fraction(0)]
            texts = texts_around(fmt, values, rng)
            check_texts(fmt, texts)
            check_error_lines(fmt, rng.sample(texts, min(60, len(texts))), pool)
        for fmt in WIDE:
            encodings = wide_encodings(fmt, rng, 400 if fmt.bits <= 64 else 100)
            check_encodings(fmt, encodings, wide_neighbours(fmt), pool)
            values = [fmt.value(b) for b in encodings if fmt.value(b) is not None and fmt.decode(b)[0] != "unnormalized"]
            values += [fmt.largest(), fmt.least_normal(), fmt.least_positive(), Fraction(1)]
            texts = texts_around(fmt, rng.sample(values, min(len(values), 150)) + [fmt.largest(), fmt.least_positive()], rng)
            check_texts(fmt, texts)
            check_error_lines(fmt, rng.sample(texts, min(40, len(texts))), pool)
    check_int128(rng)
    check_facts()
    check_binary16_twin()
    print("%d failures" % len(failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
