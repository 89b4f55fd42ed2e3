#!/usr/bin/env bash
# Runs two builds of quorvex-cli over dump and encode cases on generated
# fixture files (every type, strides, --big-endian, --offset/--count, bytes
# left over, standard input, --class, --value=shortest|exact|hex, --json,
# encode lines that are rejected, too long or end in CR LF, --raw, --ieee
# and --strict), then find and cmp cases of every type (values, tolerances,
# ranges, classes, byte orders, files of other lengths) and dump and encode
# with --byte-order, and checks that both print the same
# bytes on standard output and standard error and exit with the same status.
#
#   tools/compare-streams.sh REFERENCE_CMD... -- OTHER_CMD...
#
# Each command is a program and its leading arguments, for example
#   tools/compare-streams.sh build-aarch64/host/cli/quorvex-cli -- \
#     qemu-aarch64 -L /usr/aarch64-linux-gnu build-aarch64/cli/quorvex-cli
# Exits 1 on any difference, after showing the first ones.
set -uo pipefail

reference=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do reference+=("$1"); shift; done
[ $# -gt 1 ] && [ ${#reference[@]} -gt 0 ] || { sed -n '2,14p' "$0" >&2; exit 2; }
shift
other=("$@")
command -v python3 >/dev/null || "$(dirname "$0")/ensure-packages" python3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The fixtures: random encodings of each type (with every class of value
# among them at random), a few chosen ones, and lines of decimal text.
python3 - "$work" <<'EOF'
import pathlib, random, sys
work = pathlib.Path(sys.argv[1])
rng = random.Random(20261222)
sizes = {"short": 2, "long": 4, "float": 4, "double": 8, "long-double": 10}
chosen = {  # most significant byte first: zeros, smallest, largest, infinities, NaNs, unnormals
    "short": ["0000", "7fff", "8000", "ffff"],
    "long": ["00000000", "7fffffff", "80000000", "ffffffff"],
    "float": ["00000000", "80000000", "00000001", "007fffff", "00800000", "7f7fffff", "7f800000",
              "ff800000", "7fc00000", "7f800001"],
    "double": ["0000000000000000", "8000000000000000", "0000000000000001", "000fffffffffffff",
               "0010000000000000", "7fefffffffffffff", "7ff0000000000000", "fff0000000000000",
               "7ff8000000000000", "7ff0000000000001", "3fb999999999999a"],
    "long-double": ["00000000000000000000", "00000000000000000001", "00008000000000000000",
                    "00018000000000000000", "7ffeffffffffffffffff", "7fff8000000000000000",
                    "ffff8000000000000000", "7fff0000000000000000", "7fffc000000000000000",
                    "40004000000000000000", "40000000000000000000", "3fffc90fdaa22168c235"],
}
for name, n in sizes.items():
    data = b"".join(bytes.fromhex(h)[::-1] for h in chosen[name]) + rng.randbytes(n * 3000)
    (work / f"{name}.bin").write_bytes(data)
    (work / f"{name}-left-over.bin").write_bytes(data[: n * 40 + n // 2 + 1])
(work / "records.bin").write_bytes(rng.randbytes(16 * 2000 + 7))
lines = ["0.1", "-2.5e10", "1.5", "", "  7  ", "12abc", "abc", "1e5", "1e5e", "1.2.3", "70000", "-1",
         "4294967297", "1e-400", "-1e-400", "1e400", "nan", "-Infinity", "3.4028236e38", "1.4e-45",
         "1e-4950", "1.18973149535723176502e+4932", "0.000000000000000000000000000001",
         "1234567890123456789012345678901234", "x" * 35, "7" * 300, "\x1b[2J", "caf\u00e9", "1\r5",
         "2.2250738585072011e-308", "9007199254740993", "123456789012345678901234567890"]
for _ in range(3000):
    digits = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 22)))
    point = rng.randint(0, len(digits))
    text = rng.choice(["", "-", "+"]) + digits[:point] + "." + digits[point:]
    if rng.random() < 0.5:
        text += "e" + rng.choice(["", "-", "+"]) + str(rng.randint(0, 5000))
    lines.append(text[:34])
with open(work / "lines.txt", "w", encoding="latin-1", newline="") as f:
    f.write("".join(line + ("\r\n" if i % 5 == 0 else "\n") for i, line in enumerate(lines)))
    f.write("2.5")  # a last line without its end

# The types only quorvex-cli offers: a few hundred random encodings each
# (binary128's exact texts run to thousands of digits, so fewer), the
# chosen ones first, and lines for reading as strtod reads them.  A stream
# of their own, so that the fixtures above stay as they were.
rng = random.Random(20261224)
ieee = {  # size, count of random values, chosen encodings most significant byte first
    "int8": (1, 0, ["00", "7f", "80", "ff"]),
    "uint8": (1, 0, ["00", "7f", "80", "ff"]),
    "uint16": (2, 300, ["0000", "7fff", "8000", "ffff"]),
    "uint32": (4, 300, ["00000000", "7fffffff", "80000000", "ffffffff"]),
    "int64": (8, 300, ["0000000000000000", "7fffffffffffffff", "8000000000000000", "ffffffffffffffff"]),
    "uint64": (8, 300, ["0000000000000000", "7fffffffffffffff", "8000000000000000", "ffffffffffffffff"]),
    "binary16": (2, 400, ["0000", "8000", "0001", "03ff", "0400", "7bff", "7c00", "fc00", "7e00", "7c01",
                          "fe01", "3c00", "3555"]),
    "bfloat16": (2, 400, ["0000", "8000", "0001", "007f", "0080", "7f7f", "7f80", "ff80", "7fc0", "7f81",
                          "3dcd", "3f80"]),
    "float8-e5m2": (1, 0, ["00", "80", "01", "03", "04", "7b", "7c", "fc", "7e", "7d", "ff", "3c"]),
    "float8-e4m3fn": (1, 0, ["00", "80", "01", "07", "08", "7e", "7f", "fe", "ff", "38", "78", "f8"]),
    "binary128": (16, 120, ["0" * 32, "8" + "0" * 31, "0" * 31 + "1", "0000" + "f" * 28, "0001" + "0" * 28,
                            "7ffe" + "f" * 28, "7fff" + "0" * 28, "ffff" + "0" * 28, "7fff8" + "0" * 27,
                            "7fff" + "0" * 27 + "1", "3fff" + "0" * 28, "3ffb" + "9" * 27 + "a",
                            "4000921fb54442d18469898cc51701b8"]),
}
for name, (n, count, chosen) in ieee.items():
    data = b"".join(bytes.fromhex(h)[::-1] for h in chosen)
    # the one-byte types: every encoding, in a random order
    data += bytes(rng.sample(range(256), 256)) if n == 1 else rng.randbytes(n * count)
    (work / f"{name}.bin").write_bytes(data)
    # the chosen ones and a few random ones, for the longest texts
    (work / f"{name}-small.bin").write_bytes(data[: n * (len(chosen) + 12)])
    (work / f"{name}-left-over.bin").write_bytes(data[: n * 30 + n // 2 + (1 if n > 1 else 0)])
lines = ["0", "-0", "1", "-1", "+7", "127", "-128", "128", "255", "256", "-129", "65535", "65536",
         "4294967295", "4294967296", "9223372036854775807", "-9223372036854775808", "9223372036854775808",
         "18446744073709551615", "18446744073709551616", "0x7f", "-0x80", "0xff", "0xffffffffffffffff", "0x",
         "0x1g", "12abc", "abc", "", "  1.5  ", "\t-2.5\t", "1.5 x", "1e5e", "nan", "-nan", "NaN(0x12)", "inf",
         "-Infinity", "infinite", "0x1.8p+0", "0x1p-24", "0x1p-25", "0x1.0000001p-25", "0x1.ffcp15", "0x1.ffep15",
         "65504", "65519", "65520", "5.9604645e-08", "2.9802322387695312e-08", "2.9802322387695313e-08",
         "3.3895314e38", "3.3961777e38", "9.1835496e-41", "4.5917748e-41", "57344", "61439", "61440",
         "1.5258789e-05", "7.62939453125e-06", "448", "464", "465", "449", "0.001953125", "0.0009765625",
         "0.00098", "1.18973149535723176508575932662800702e4932", "1.18973149535723176508575932662800708e4932",
         "6.475175119438025110924438958227646552e-4966", "3.2375875597190125554622194791138232763e-4966",
         "1e-5000", "1e5000", "0x1p-16494", "0x1p-16495", "0x1.ffffffffffffffffffffffffffffp16383",
         "0.1", "1e-400", "1e400", "1" * 256, "1" * 257, "0." + "0" * 253 + "1", "\x1b[2J", "caf\u00e9", "1\r5"]
for _ in range(500):
    if rng.random() < 0.15:
        digits = "".join(rng.choice("0123456789abcdef") for _ in range(rng.randint(1, 30)))
        lines.append(rng.choice(["", "-"]) + "0x" + digits + "p" + str(rng.randint(-16600, 16400)))
        continue
    digits = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 40)))
    point = rng.randint(0, len(digits))
    text = rng.choice(["", "-", "+"]) + digits[:point] + rng.choice([".", ""]) + digits[point:]
    if rng.random() < 0.6:
        text += "e" + rng.choice(["", "-", "+"]) + str(rng.randint(0, 5000))
    lines.append(text)
with open(work / "ieee-lines.txt", "w", encoding="latin-1", newline="") as f:
    f.write("".join(line + ("\r\n" if i % 7 == 0 else "\n") for i, line in enumerate(lines)))
    f.write("1.5")  # a last line without its end

# The formats of machine-learning and legacy data: every encoding of the
# 1-byte ones, random and chosen encodings of the rest; a stream of its
# own, so that the fixtures above stay as they were.
rng = random.Random(20270103)
formats = {  # size, count of random values, chosen encodings most significant byte first
    "float8-e4m3": (1, 0, []), "float8-e3m4": (1, 0, []), "float8-e4m3fnuz": (1, 0, []),
    "float8-e5m2fnuz": (1, 0, []), "float8-e4m3b11fnuz": (1, 0, []), "float8-e8m0fnu": (1, 0, []),
    "float6-e2m3fn": (1, 0, []), "float6-e3m2fn": (1, 0, []), "float4-e2m1fn": (1, 0, []),
    "int128": (16, 200, ["7f" + "f" * 30, "8" + "0" * 31, "f" * 32, "0" * 32]),
    "uint128": (16, 200, ["f" * 32, "0" * 32, "8" + "0" * 31]),
    "ibm32": (4, 400, ["41100000", "41010000", "00000001", "80000000", "7fffffff", "00100000", "c276a000"]),
    "ibm64": (8, 300, ["4110000000000000", "401999999999999a", "0000000000000001", "0010000000000000"]),
    "vax-f": (4, 400, ["40800000", "00000001", "80000000", "7fffffff", "00800000", "c0c00000"]),
    "vax-d": (8, 300, ["4080000000000000", "8000000000000000", "7fffffffffffffff", "0000000000000001"]),
    "vax-g": (8, 300, ["4010000000000000", "8000000000000000", "0010000000000000", "7fffffffffffffff"]),
    "e5m10": (2, 300, ["7bff", "7c00", "0001"]), "e4m3-b11-fnuz": (1, 0, []), "e11m52": (8, 200, []),
    "e15m112": (16, 100, []), "e6m9-b40-finite": (2, 300, []),
}
def image(name, h):  # the memory image of an encoding given most significant byte first
    b = bytes.fromhex(h)
    return b"".join(b[i:i + 2][::-1] for i in range(0, len(b), 2)) if name.startswith("vax") else b[::-1]
for name, (n, count, chosen) in formats.items():
    data = b"".join(image(name, h) for h in chosen)
    data += bytes(rng.sample(range(256), 256)) if n == 1 else rng.randbytes(n * count)
    (work / f"{name}.bin").write_bytes(data)
    (work / f"{name}-small.bin").write_bytes(data[: n * (len(chosen) + 12)])
lines = ["0", "-0", "1.5", "-1.5", "0.1", "1e-50", "-1e-50", "1e300", "-1e300", "inf", "-inf", "nan", "240", "248",
         "57344", "61440", "30", "31", "7.5", "7.75", "28", "30", "6", "7", "0x1p-127", "3", "0.75", "5e-79", "2.7e-79",
         "7.3e75", "1.7014117e38", "1.71e38", "2.9e-39", "1.4e-39", "9e307", "5.6e-309", "2.7e-309",
         "170141183460469231731687303715884105727", "-170141183460469231731687303715884105728",
         "340282366920938463463374607431768211456", "0x" + "f" * 32, "12abc", "abc", ""]
for _ in range(400):
    digits = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 30)))
    point = rng.randint(0, len(digits))
    text = rng.choice(["", "-"]) + digits[:point] + "." + digits[point:]
    if rng.random() < 0.6:
        text += "e" + rng.choice(["", "-", "+"]) + str(rng.randint(0, 400))
    lines.append(text)
with open(work / "format-lines.txt", "w", encoding="latin-1", newline="") as f:
    f.write("".join(line + "\n" for line in lines))

# For find and cmp: each type's fixture with values near some of its own
# put in at odd offsets (the encoding a few steps off), and a copy of it
# with some values changed a little, by sign, to random bytes, or not at
# all; and the copy cut short.  A stream of its own, so that the fixtures
# above stay as they were.
rng = random.Random(20270104)
types = dict(sizes, **{name: n for name, (n, _, _) in ieee.items()}, **{name: n for name, (n, _, _) in formats.items()})
for name, n in types.items():
    data = bytearray((work / f"{name}.bin").read_bytes())
    for _ in range(40):
        at = rng.randrange(len(data) - n + 1)
        near = rng.randrange(len(data) // n) * n
        value = (int.from_bytes(data[near:near + n], "little") + rng.randint(-3, 3)) % (1 << (8 * n))
        data[at:at + n] = value.to_bytes(n, "little")
    (work / f"{name}-find.bin").write_bytes(bytes(data))
    other = bytearray(data)
    for _ in range(60):
        at = rng.randrange(len(data) // n) * n
        kind = rng.randrange(4)
        value = int.from_bytes(other[at:at + n], "little")
        if kind == 0:
            value = (value + rng.choice([-2, -1, 1, 2])) % (1 << (8 * n))
        elif kind == 1:
            value ^= 1 << (8 * n - 1)
        elif kind == 2:
            value = int.from_bytes(rng.randbytes(n), "little")
        other[at:at + n] = value.to_bytes(n, "little")
    (work / f"{name}-changed.bin").write_bytes(bytes(other))
    (work / f"{name}-shorter.bin").write_bytes(bytes(other[: len(other) - n - 1]))
EOF

cases=()  # each: "STDIN_FILE|ARG ARG ..." with @ standing for the fixture folder
for t in short long float double long-double; do
  cases+=("|dump -t $t @/$t.bin"
          "|dump -t $t --class @/$t.bin"
          "|dump -t $t --big-endian @/$t.bin"
          "|dump -t $t --offset 3 --count 700 @/$t.bin"
          "|dump -t $t --stride 16 --offset=0x5 @/records.bin"
          "|dump -t $t @/$t-left-over.bin"
          "@/$t-left-over.bin|dump --type=$t"
          "|encode -t $t @/lines.txt"
          "|encode -t $t --raw @/lines.txt"
          "@/lines.txt|encode -t $t --strict -")
done
# The value column's other texts, JSON Lines and strtod's reading for the
# five, the exact texts on the short fixtures.
for t in short long float double long-double; do
  cases+=("|dump -t $t --value=shortest @/$t.bin"
          "|dump -t $t --value=hex --class @/$t.bin"
          "|dump -t $t --value=exact @/$t-left-over.bin"
          "|dump -t $t --json --big-endian @/$t-left-over.bin"
          "|encode -t $t --ieee @/ieee-lines.txt"
          "|encode -t $t --ieee --raw --strict @/ieee-lines.txt")
done
for t in int8 uint8 uint16 uint32 int64 uint64 binary16 bfloat16 float8-e5m2 float8-e4m3fn binary128; do
  cases+=("|dump -t $t @/$t.bin"
          "|dump -t $t --class @/$t.bin"
          "|dump -t $t --big-endian --class @/$t.bin"
          "|dump -t $t --value=shortest @/$t.bin"
          "|dump -t $t --value=hex @/$t.bin"
          "|dump -t $t --value=exact @/$t-small.bin"
          "|dump -t $t --json @/$t.bin"
          "|dump -t $t --json --value=exact --big-endian @/$t-small.bin"
          "|dump -t $t --stride 17 --offset=0x3 --count 300 @/records.bin"
          "|dump -t $t @/$t-left-over.bin"
          "@/$t-left-over.bin|dump --type=$t --value=shortest --json"
          "|encode -t $t @/ieee-lines.txt"
          "|encode -t $t --raw @/ieee-lines.txt"
          "|encode -t $t --ieee @/ieee-lines.txt"
          "|encode -t $t --ieee --raw @/ieee-lines.txt"
          "@/ieee-lines.txt|encode -t $t --strict -"
          "|encode -t $t --ieee --strict @/ieee-lines.txt")
done
for t in float8-e4m3 float8-e3m4 float8-e4m3fnuz float8-e5m2fnuz float8-e4m3b11fnuz float8-e8m0fnu float6-e2m3fn \
         float6-e3m2fn float4-e2m1fn int128 uint128 ibm32 ibm64 vax-f vax-d vax-g e5m10 e4m3-b11-fnuz e11m52 e15m112 \
         e6m9-b40-finite; do
  cases+=("|dump -t $t --class @/$t.bin"
          "|dump -t $t --big-endian --class @/$t.bin"
          "|dump -t $t --value=shortest @/$t.bin"
          "|dump -t $t --value=hex @/$t.bin"
          "|dump -t $t --value=exact --json @/$t-small.bin"
          "|encode -t $t @/format-lines.txt"
          "|encode -t $t --raw @/format-lines.txt"
          "@/format-lines.txt|encode -t $t --strict -")
done
cases+=("|dump -t float4-e2m1fn --packed --class @/float4-e2m1fn.bin"
        "|dump -t float4-e2m1fn --packed --count 7 --json @/float4-e2m1fn.bin"
        "|encode -t float4-e2m1fn --packed @/format-lines.txt"
        "|dump -t float6-e2m3fn --packed @/float6-e2m3fn.bin")
cases+=("|dump -t half --value=shortest @/binary16.bin"
        "|encode -t quad --ieee @/ieee-lines.txt"
        "|dump -t binary128 --value=bogus @/binary128.bin"
        "|dump -t bfloat16 --stride 1 @/bfloat16.bin")
cases+=("|dump -t long-double --stride 12 @/records.bin"
        "|dump --offset 99999999 @/records.bin"
        "|dump @/no-such-file"
        "|encode @/no-such-file"
        "|dump --stride 4")
# find, cmp, --byte-order and --ulps-to for every type, a value near the
# middle of the integers' range and 1.5 for the floats, in a byte order of
# the type's size other than its memory order.
declare -A orders=([1]=A [2]=BA [4]=CDAB [8]=DCBAHGFE [10]=ABCDEFGHIJ [16]=BADCFEHGJILKNMPO)
for t in short long float double long-double int8 uint8 uint16 uint32 int64 uint64 binary16 bfloat16 float8-e5m2 \
         float8-e4m3fn binary128 float8-e4m3 float8-e3m4 float8-e4m3fnuz float8-e5m2fnuz float8-e4m3b11fnuz \
         float8-e8m0fnu float6-e2m3fn float6-e3m2fn float4-e2m1fn int128 uint128 ibm32 ibm64 vax-f vax-d vax-g e5m10 \
         e4m3-b11-fnuz e11m52 e15m112 e6m9-b40-finite; do
  size=$("${reference[@]}" --list-types --long -t "$t" | awk 'NR == 2 {print $2}')
  v=1.5
  case $t in short | long | int* | uint*) v=100 ;; esac
  o=${orders[$size]:-big}
  cases+=("|find -t $t $v @/$t-find.bin"
          "|find -t $t -v --ulps=2 --class $v @/$t-find.bin"
          "|find -t $t --abs=0.01 --json $v @/$t-find.bin"
          "|find -t $t --rel=1e-3 --value=exact --stride=$((size + 1)) $v @/$t-find.bin"
          "|find -t $t --range=-1:$v --count=20 --align=2 --offset=1 @/$t-find.bin"
          "|find -t $t --class=nan --value=hex @/$t-find.bin"
          "|find -t $t --class=subnormal --byte-order=$o @/$t-find.bin"
          "@/$t-find.bin|find -t $t --ulps=1 --byte-order=$o -- $v"
          "|cmp -t $t @/$t-find.bin @/$t-changed.bin"
          "|cmp -t $t --ulps=1 --json @/$t-find.bin @/$t-changed.bin"
          "|cmp -t $t --abs=0.5 --rel=1e-2 --value=shortest @/$t-find.bin @/$t-changed.bin"
          "|cmp -t $t --nan-unequal --byte-order=$o --stride=$((size + 3)) @/$t-changed.bin @/$t-find.bin"
          "@/$t-shorter.bin|cmp -t $t --offset=3 --count=50 @/$t-find.bin -"
          "|cmp -t $t @/$t-changed.bin @/$t-shorter.bin"
          "|dump -t $t --byte-order=$o @/$t-find.bin"
          "|encode -t $t --ieee --raw --byte-order=$o @/ieee-lines.txt"
          "|-t $t -v $v --ulps-to=0"
          "|-t $t -v 0 --ulps-to=$v")
done
cases+=("|find"
        "|find --range=1 @/double.bin"
        "|find --class=odd @/double.bin"
        "|find --align=2 --stride=8 1 @/double.bin"
        "|find --abs=-1 1 @/double.bin"
        "|find 1 @/no-such-file"
        "|cmp @/double.bin"
        "|cmp - -"
        "|cmp @/double.bin @/no-such-file"
        "|dump --byte-order=ABC @/double.bin"
        "|encode --byte-order=BA @/lines.txt"
        "|-v 0.1 --ulps-to=0.30000000000000004 --json"
        "|-t float -v 1 --ulps-to=abc")

failed=0
for entry in "${cases[@]}"; do
  stdin=${entry%%|*}
  read -r -a args <<<"${entry#*|}"
  args=("${args[@]//@/$work}")
  stdin=${stdin//@/$work}
  "${reference[@]}" "${args[@]}" <"${stdin:-/dev/null}" >"$work/ref.out" 2>"$work/ref.err"
  ref_status=$?
  "${other[@]}" "${args[@]}" <"${stdin:-/dev/null}" >"$work/other.out" 2>"$work/other.err"
  other_status=$?
  different=()
  [ "$ref_status" = "$other_status" ] || different+=("status $ref_status vs $other_status")
  cmp -s "$work/ref.out" "$work/other.out" || different+=("stdout: $(cmp "$work/ref.out" "$work/other.out" 2>&1 | head -n 1)")
  cmp -s "$work/ref.err" "$work/other.err" || different+=("stderr: $(cmp "$work/ref.err" "$work/other.err" 2>&1 | head -n 1)")
  # A reference that crashes would make the comparison hollow.
  case $ref_status in 0|1|2) ;; *) different+=("reference exited with status $ref_status") ;; esac
  if [ ${#different[@]} -gt 0 ]; then
    failed=$((failed + 1))
    if [ "$failed" -le 10 ]; then
      echo "DIFFERENT for ${entry//@/fixtures}"
      printf '  %s\n' "${different[@]}"
    fi
  fi
done
echo "$(( ${#cases[@]} - failed )) passed, $failed failed"
[ "$failed" -eq 0 ]
