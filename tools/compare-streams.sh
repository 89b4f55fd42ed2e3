#!/usr/bin/env bash
# Runs two builds of quorvex-cli over dump and encode cases on generated
# fixture files (every type, strides, --big-endian, --offset/--count, bytes
# left over, standard input, encode lines that are rejected, too long or
# end in CR LF, --raw and --strict) and checks that both print the same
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
[ $# -gt 1 ] && [ ${#reference[@]} -gt 0 ] || { sed -n '2,13p' "$0" >&2; exit 2; }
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
cases+=("|dump -t long-double --stride 12 @/records.bin"
        "|dump --offset 99999999 @/records.bin"
        "|dump @/no-such-file"
        "|encode @/no-such-file"
        "|dump --stride 4")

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
