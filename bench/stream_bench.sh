#!/usr/bin/env bash
# Times quorvex-cli dump and encode as whole processes beside the tools a
# user reaches for otherwise, on the same files, output to /dev/null, the
# two sides run alternately; then the dumps of the narrow and the wide
# formats per value beside the dump of as many Doubles (the 1-byte formats
# beside float8-e4m3fn, IBM and VAX beside Doubles), and find and cmp of
# 100 MB files beside a dump of one; prints the ratios and the peak memory
# of a dump, a find and a cmp of 100 MB.  Figures in
# docs/performance.md ("Streams").
#
#   bench/stream_bench.sh [ROUNDS]     default 7; builds build-stream-bench/
#   BUILD=/path bench/stream_bench.sh  another build folder
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build-stream-bench}
rounds=${1:-7}
command -v python3 >/dev/null || "$root/tools/ensure-packages" python3
"$root/tools/ensure-packages" coreutils util-linux time cmake make g++ help2man

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVEX_BUILD_UI=OFF -DQUORVEX_BUILD_TESTS=OFF \
  -DQUORVEX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j 6 --target quorvex-cli >/dev/null

echo "== machine"
lscpu | grep -E '^(Model name|CPU\(s\)|Thread)' || true
echo "== quorvex-cli beside od and Python, $rounds rounds each, medians of wall time"
python3 - "$build/cli/quorvex-cli" "$build/stream-bench" "$rounds" <<'EOF'
import os, random, statistics, struct, subprocess, sys, time

cli, folder, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
os.makedirs(folder, exist_ok=True)
rng = random.Random(8)

def path(name):
    return os.path.join(folder, name)

# The inputs: random bit patterns (every class of value turns up among them),
# and the shortest decimal texts of random finite Doubles.
doubles = path("doubles.bin")
with open(doubles, "wb") as f:
    f.write(rng.randbytes(400_000 * 8))
long_doubles = path("long-doubles-16.bin")
with open(long_doubles, "wb") as f:
    f.write(b"".join(rng.randbytes(10) + bytes(6) for _ in range(150_000)))

def finite_texts(name, code, size, total=200_000):
    """`total` lines: the shortest texts (repr) of random finite values of a
    struct format ('<d', '<e'), and the Python loop that encodes them."""
    lines = path(name + ".txt")
    with open(lines, "w") as f:
        count = 0
        while count < total:
            x = struct.unpack(code, rng.randbytes(size))[0]
            if x == x and abs(x) != float("inf"):
                f.write(repr(x) + "\n")
                count += 1
    loop = path(name + "_struct_loop.py")
    with open(loop, "w") as f:
        f.write("import struct, sys\n"
                "for line in open(sys.argv[1]):\n"
                "    print(struct.pack(%r, float(line))[::-1].hex(' '))\n" % code)
    return lines, loop

lines, python_loop = finite_texts("doubles", "<d", 8)
# A million of them for encode --ieee --raw, beside the Python that writes
# the same bytes in one join.
million_lines, _ = finite_texts("doubles-1m", "<d", 8, 1_000_000)
python_join = path("doubles_struct_join.py")
with open(python_join, "w") as f:
    f.write("import struct, sys\n"
            "with open(sys.argv[1]) as f:\n"
            "    sys.stdout.buffer.write(b''.join(struct.pack('<d', float(l)) for l in f))\n")

# As many values of each format for the per-value rows, and the shortest
# texts of random finite binary16 values (Python's repr of the half read
# as a float).
half_lines, half_loop = finite_texts("binary16", "<e", 2)
PER_VALUE = 1_000_000
# The per-value rows: each format beside the baseline it is held to, and
# the goal of the ratio.
ONE_BYTE = ["float8-e5m2", "float8-e4m3", "float8-e3m4", "float8-e4m3fnuz", "float8-e5m2fnuz", "float8-e4m3b11fnuz",
            "float8-e8m0fnu", "float6-e2m3fn", "float6-e3m2fn", "float4-e2m1fn", "e4m3-b11-fnuz", "e2m5-b0-fn"]
PER_VALUE_ROWS = [("binary16", "double", 1.0), ("bfloat16", "double", 1.0), ("binary128", "double", 3.0)] + \
                 [(name, "float8-e4m3fn", 1.0) for name in ONE_BYTE] + \
                 [(name, "double", 1.2) for name in ("ibm32", "ibm64", "vax-f", "vax-d", "vax-g")]
SIZES = {"double": 8, "binary16": 2, "bfloat16": 2, "binary128": 16, "float8-e4m3fn": 1, "ibm32": 4, "ibm64": 8,
         "vax-f": 4, "vax-d": 8, "vax-g": 8}
SIZES.update({name: 1 for name in ONE_BYTE})
wide_inputs = {}
for name, size in SIZES.items():
    wide_inputs[name] = path(name + "-values.bin")
    with open(wide_inputs[name], "wb") as f:
        f.write(rng.randbytes(PER_VALUE * size))
big = path("100MB.bin")
with open(big, "wb") as f:
    for _ in range(100):
        f.write(rng.randbytes(1_000_000))
# The same file with a few 1.5s at odd offsets, for find to find; and
# beside it one that differs from it in one Double of every thousand.
found = path("100MB-found.bin")
changed = path("100MB-changed.bin")
with open(big, "rb") as f:
    data = bytearray(f.read())
for k in range(10):
    struct.pack_into("<d", data, 9_999_991 * k + 3, 1.5)
with open(found, "wb") as f:
    f.write(data)
for at in range(0, len(data) - 7, 8000):
    data[at] ^= 1
with open(changed, "wb") as f:
    f.write(data)
del data

def run(command, statuses=(0,), messages=False):
    """Wall time of one whole process; it must exit with one of `statuses`
    and write nothing on standard error unless `messages`."""
    start = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if result.returncode not in statuses or (result.stderr and not messages):
        sys.exit("%s failed: %r" % (" ".join(command), result.stderr))
    return elapsed

def peak_memory(command):
    """Peak resident memory in KiB, as GNU time reads it after exec (the
    rusage of a child that Python forks counts Python's own pages too)."""
    report = path("time.txt")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + command, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    with open(report) as f:
        return int(f.read().split()[-1])

# quorvex-cli on every core it may use, and held to two cores and to one
# with taskset (its worker threads follow the cores it may use).
SIDES = [("quorvex", []), ("2 cores", ["taskset", "-c", "0,1"]), ("1 core", ["taskset", "-c", "0"])]

def compare(name, ours, theirs, goal, judged="quorvex"):
    """Ours under each taskset prefix beside theirs, alternately; the goal
    holds for the ratio on the side `judged`."""
    times = {side: [] for side, _ in SIDES}
    times["other"] = []
    for _ in range(rounds):  # alternately, so that a busy moment hits both sides
        for side, prefix in SIDES:
            times[side].append(run(prefix + ours))
        times["other"].append(run(theirs))
    m = {k: statistics.median(v) for k, v in times.items()}
    ratios = [m[side] / m["other"] for side, _ in SIDES]
    print("%-52s" % name + "".join("%9.3f s" % m[side] for side, _ in SIDES) + "%9.3f s" % m["other"] +
          "".join("%8.3f" % r for r in ratios) + "   <= %-5s %s" % (goal, "met" if m[judged] / m["other"] <= goal else "MISSED") +
          ("" if judged == "quorvex" else " (on %s)" % judged))

print("%-52s" % "work" + "".join("%11s" % side for side, _ in SIDES) + "%11s" % "other" +
      "".join("%8s" % side.split()[0] for side, _ in SIDES) + "   goal (ratio on every core)")
compare("dump -t double, 400,000 (od -t f8)", [cli, "dump", "-t", "double", doubles],
        ["od", "-A", "x", "-v", "-t", "f8", doubles], 0.05)
compare("dump -t long-double --stride 16, 150,000 (od -t fL)",
        [cli, "dump", "-t", "long-double", "--stride", "16", long_doubles],
        ["od", "-A", "x", "-v", "-t", "fL", long_doubles], 0.05)
compare("encode -t double, 200,000 lines (Python struct)", [cli, "encode", "-t", "double", lines],
        [sys.executable, python_loop, lines], 0.1)
compare("encode -t binary16, 200,000 lines (Python struct)", [cli, "encode", "-t", "binary16", half_lines],
        [sys.executable, half_loop, half_lines], 0.1)
compare("encode --ieee --raw, 1,000,000 lines (Python join)", [cli, "encode", "--ieee", "--raw", million_lines],
        [sys.executable, python_join, million_lines], 0.1, judged="2 cores")

def per_value(name, base, goal):
    """dump -t NAME beside dump -t BASE of as many values, each side under
    each taskset prefix, alternately; ns per value and the ratio."""
    times = {(which, side): [] for which in (name, base) for side, _ in SIDES}
    for _ in range(rounds):
        for side, prefix in SIDES:
            for which in (name, base):
                times[(which, side)].append(run(prefix + [cli, "dump", "-t", which, wide_inputs[which]]))
    ns = {k: statistics.median(v) / PER_VALUE * 1e9 for k, v in times.items()}
    ratios = [ns[(name, side)] / ns[(base, side)] for side, _ in SIDES]
    print("%-52s" % ("dump -t %s per value, beside -t %s" % (name, base)) +
          "".join("%8.1f ns" % ns[(name, side)] for side, _ in SIDES) +
          "".join("%8.1f ns" % ns[(base, side)] for side, _ in SIDES) +
          "".join("%8.3f" % r for r in ratios) +
          "   <= %-5s %s" % (goal, "met" if max(ratios) <= goal else "MISSED"))

print()
print("%-52s" % ("per value, %d random encodings each" % PER_VALUE) +
      "".join("%11s" % side for side, _ in SIDES) + "".join("%11s" % ("base " + side) for side, _ in SIDES) +
      "".join("%8s" % side.split()[0] for side, _ in SIDES) + "   goal (ratio on every side)")
for name, base, goal in PER_VALUE_ROWS:
    per_value(name, base, goal)

# find and cmp beside dump -t double of the same 100 MB (which reads 8
# times fewer values than find at every byte offset, but prints each),
# each side under each taskset prefix, alternately.
BESIDE_DUMP = [  # row, the command, the statuses it may end with, goal
    ("find -t double --ulps=4 at every byte offset", [cli, "find", "-t", "double", "--ulps=4", "1.5", found], (0,), 0.5),
    ("cmp of two files, 1 value in 1,000 differs", [cli, "cmp", "-t", "double", big, changed], (1,), 0.5),
    ("dump -t double --value=shortest", [cli, "dump", "-t", "double", "--value=shortest", big], (0,), 1.1),
]
print()
print("%-52s" % "beside dump -t double of the same 100 MB" + "".join("%11s" % side for side, _ in SIDES) +
      "".join("%11s" % ("dump " + side.split()[0]) for side, _ in SIDES) +
      "".join("%8s" % side.split()[0] for side, _ in SIDES) + "   goal (ratio on every core)")
dump_big = [cli, "dump", "-t", "double", big]
for name, command, statuses, goal in BESIDE_DUMP:
    times = {(which, side): [] for which in ("ours", "dump") for side, _ in SIDES}
    for _ in range(rounds):
        for side, prefix in SIDES:
            times[("ours", side)].append(run(prefix + command, statuses, messages=True))
            times[("dump", side)].append(run(prefix + dump_big))
    m = {k: statistics.median(v) for k, v in times.items()}
    ratios = [m[("ours", side)] / m[("dump", side)] for side, _ in SIDES]
    print("%-52s" % name + "".join("%9.3f s" % m[("ours", side)] for side, _ in SIDES) +
          "".join("%9.3f s" % m[("dump", side)] for side, _ in SIDES) + "".join("%8.3f" % r for r in ratios) +
          "   <= %-5s %s" % (goal, "met" if ratios[0] <= goal else "MISSED"))

for name, command in (("dump", [cli, "dump", big]), ("find", BESIDE_DUMP[0][1]), ("cmp", BESIDE_DUMP[1][1])):
    peaks = [peak_memory(command) for _ in range(3)]
    print("peak resident memory, %s of 100 MB: %.1f MB (of 3 runs, the most; goal <= 16 MB)"
          % (name, max(peaks) * 1024 / 1e6))
EOF
