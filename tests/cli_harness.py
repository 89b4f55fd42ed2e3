"""What the Python tests of quorvex-cli share: the program's command line
(the test's arguments: an emulator, if any, and the program), the failures
found, and one run of the program."""
import subprocess
import sys

CLI = sys.argv[1:]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        if len(failures) <= 20:
            print("FAILED:", what)


def run(args, stdin=b""):
    """Status, standard output and standard error (bytes) of one run."""
    r = subprocess.run(CLI + args, input=stdin, capture_output=True, timeout=300)
    return r.returncode, r.stdout, r.stderr


def finish():
    print("%d failures" % len(failures))
    sys.exit(1 if failures else 0)
