#!/usr/bin/env python3
"""The dialog started with standard input, output or error closed: none of
its own descriptors (the display connection, Qt's event descriptors) takes
the number of a closed one, which then stands for the closed stream and
fails as a closed one would.

While the dialog runs (offscreen), /proc shows what each of 0, 1 and 2 is:
one left open is what the test gave it, one closed at start a pipe (the
stand-in), never a socket or an event descriptor of Qt's.  --version with
standard output closed fails with a message and status 2.

    ui/tests/closed_streams_test.py QUORVEX
"""
import os
import signal
import subprocess
import sys
import time

QUORVEX = sys.argv[1] if len(sys.argv) == 2 else sys.exit(__doc__)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what)


def closing(fds):
    def close():
        for fd in fds:
            os.close(fd)
    return close


env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
for closed in ([0], [1], [2], [0, 1, 2]):
    with open(os.devnull, "r+b") as null:
        process = subprocess.Popen([QUORVEX], stdin=null, stdout=null, stderr=null, env=env,
                                   preexec_fn=closing(closed))
        try:
            # The dialog is up once it has opened its own descriptors.
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline and len(os.listdir(f"/proc/{process.pid}/fd")) <= 3:
                time.sleep(0.05)
            time.sleep(0.3)
            check(process.poll() is None, f"closed {closed}: the dialog is running")
            for fd in range(3):
                target = os.readlink(f"/proc/{process.pid}/fd/{fd}")
                expected = "pipe:" if fd in closed else os.devnull
                check(target.startswith(expected), f"closed {closed}: descriptor {fd} is {target}, not {expected}")
        finally:
            process.send_signal(signal.SIGTERM)
            process.wait(timeout=10)

result = subprocess.run([QUORVEX, "--version"], stdin=subprocess.DEVNULL, stderr=subprocess.PIPE,
                        preexec_fn=closing([1]), env=env)
check(result.returncode == 2, f"--version >&-: status {result.returncode}")
check(result.stderr == b"quorvex: cannot write to standard output: Bad file descriptor\n",
      f"--version >&-: {result.stderr!r}")

sys.exit(1 if failures else 0)
