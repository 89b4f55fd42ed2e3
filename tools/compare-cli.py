#!/usr/bin/env python3
"""Runs two builds of quorvex-cli over an action-sequence corpus and checks
that they print the same bytes on standard output and standard error and
exit with the same status.

    tools/compare-cli.py CORPUS REFERENCE_CMD -- OTHER_CMD

Each command is a program and its leading arguments (OTHER_CMD is, say,
qemu-aarch64 build-aarch64/cli/quorvex-cli); the corpus line's arguments
follow them.  CORPUS holds one JSON array of arguments a line, each
character standing for one byte (see tools/gen-corpora.py).  Exits 1 on
any difference, after listing the first ones.
"""
import json
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def run(command, args):
    result = subprocess.run(command + args, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    return result.returncode, result.stdout, result.stderr


def main():
    argv = sys.argv[1:]
    if len(argv) < 4 or "--" not in argv:
        sys.exit(__doc__)
    split = argv.index("--")
    corpus, reference, other = argv[0], argv[1:split], argv[split + 1:]
    with open(corpus, encoding="ascii") as f:
        sequences = [[a.encode("latin-1") for a in json.loads(line)] for line in f if line.strip()]

    def compare(args):
        return args, run(reference, args), run(other, args)

    failed = 0
    statuses = {}
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for args, ref, oth in pool.map(compare, sequences):
            statuses[ref[0]] = statuses.get(ref[0], 0) + 1
            if ref != oth:
                failed += 1
                if failed <= 10:
                    print("DIFFERENT for %r" % args)
                    for name, (ref_part, oth_part) in zip(("status", "stdout", "stderr"), zip(ref, oth)):
                        if ref_part != oth_part:
                            print("  %s: %r\n  %s  vs %r" % (name, ref_part, " " * len(name), oth_part))
    # A reference that crashes or prints nothing would make the comparison
    # hollow: only the statuses 0, 1 and 2 of quorvex-cli are expected.
    unexpected = {s: n for s, n in statuses.items() if s not in (0, 1, 2)}
    print("exit statuses of the reference: %s" % ", ".join("%d: %d" % kv for kv in sorted(statuses.items())))
    if unexpected:
        print("reference exited with unexpected statuses %r" % unexpected)
    print("%d passed, %d failed" % (len(sequences) - failed, failed))
    sys.exit(1 if failed or unexpected else 0)


if __name__ == "__main__":
    main()
