#!/usr/bin/env python3
"""The dialog's messages with standard error on a pseudo-terminal, as a user
sees them: text from its command line (a wrong option, an argument) and
from its environment (DISPLAY, Qt's warnings about QT_STYLE_OVERRIDE)
reaches the terminal escaped as \\xhh, never raw.

The references: for a usage error, quorvex-cli's quoting of a command-line
text in its messages, every byte but printable ASCII as \\xhh and a
backslash doubled; for the rest, Python's own strict UTF-8 decoder and its
character classes: a byte where no well-formed character starts, and every
byte of a control character (category Cc, and U+2028, U+2029), as \\xhh.

    ui/tests/escaped_messages_test.py QUORVEX
"""
import os
import select
import subprocess
import sys
import termios
import time
import unicodedata

QUORVEX = sys.argv[1] if len(sys.argv) == 2 else sys.exit(__doc__)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what)


def shown(data):
    """`data` as a terminal should get it."""
    out, i = [], 0
    while i < len(data):
        char = None
        for n in (1, 2, 3, 4):
            try:
                char = data[i:i + n].decode("utf-8")
                break
            except UnicodeDecodeError:
                pass
        if char is None or unicodedata.category(char) == "Cc" or char in "\u2028\u2029":
            n = 1 if char is None else n
            out.append("".join("\\x%02x" % b for b in data[i:i + n]))
        else:
            out.append(char)
        i += n
    return "".join(out)


def quoted(data):
    """A command-line text in a usage error, as quorvex-cli quotes it."""
    return "'%s'" % "".join("\\\\" if b == 0x5c else chr(b) if 0x20 <= b < 0x7f else "\\x%02x" % b for b in data)


def run(args, env=None, argv0=None, until=None):
    """Runs the dialog with standard error on a pseudo-terminal: its exit
    status (None when it was ended once `until` had shown) and the bytes the
    terminal got."""
    environment = {k: v for k, v in os.environb.items()
                   if k not in (b"DISPLAY", b"WAYLAND_DISPLAY", b"QT_QPA_PLATFORM")}
    environment.update(env or {})
    master, slave = os.openpty()
    attributes = termios.tcgetattr(slave)
    attributes[1] &= ~termios.OPOST  # the bytes as written, LF not turned into CR LF
    termios.tcsetattr(slave, termios.TCSANOW, attributes)
    process = subprocess.Popen([argv0 or QUORVEX.encode()] + args, executable=QUORVEX, env=environment,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=slave)
    os.close(slave)
    got, deadline = b"", time.monotonic() + 30
    while time.monotonic() < deadline and not (until and until.encode() in got):
        ready, _, _ = select.select([master], [], [], 0.2)
        if not ready:
            if process.poll() is not None:
                break
            continue
        try:
            chunk = os.read(master, 65536)
        except OSError:  # EIO: the program's side is closed
            break
        if not chunk:
            break
        got += chunk
    ended = None
    if until and process.poll() is None:
        process.terminate()
        ended = True
    status = process.wait(timeout=30)
    os.close(master)
    return (None if ended else status), got


def safe_for_a_terminal(got, what):
    try:
        text = got.decode("utf-8")
    except UnicodeDecodeError:
        check(False, "%s: bytes that are not UTF-8 reach the terminal: %r" % (what, got))
        return
    bad = [c for c in text if (unicodedata.category(c) == "Cc" and c not in "\n\t") or c in "\u2028\u2029"]
    check(not bad, "%s: control characters reach the terminal: %r" % (what, bad))


# A wrong option, an argument, each as bytes; the reference escapes them.
NO_DISPLAY = {}
OFFSCREEN = {b"QT_QPA_PLATFORM": b"offscreen"}
TRY_HELP = "\nTry 'quorvex --help' for more information.\n"
usage_cases = [
    (b"--\x1b[2J\x1b]0;x\x07", "unknown option %s" % quoted(b"--\x1b[2J\x1b]0;x\x07"), NO_DISPLAY),
    (b"--\x1b[2J\x1b]0;x\x07", "unknown option %s" % quoted(b"--\x1b[2J\x1b]0;x\x07"), OFFSCREEN),
    (b"\x1b[2Jarg", "unexpected argument %s" % quoted(b"\x1b[2Jarg"), OFFSCREEN),
    (b"\xc2\x9b" b"31m", "unexpected argument %s" % quoted(b"\xc2\x9b31m"), NO_DISPLAY),  # CSI as a C1 character
    (b"\xe2\x80\xa8x", "unexpected argument %s" % quoted(b"\xe2\x80\xa8x"), NO_DISPLAY),  # the line separator
    (b"\xff\x9b[2J\xc0\xaf", "unexpected argument %s" % quoted(b"\xff\x9b[2J\xc0\xaf"), NO_DISPLAY),  # not UTF-8
    (b"caf\xc3\xa9 \x7f\\", "unexpected argument %s" % quoted(b"caf\xc3\xa9 \x7f\\"), NO_DISPLAY),
]
for argument, line, env in usage_cases:
    status, got = run([argument], env)
    expected = "quorvex: %s%s" % (line, TRY_HELP)
    check(status == 2, "%r: status %r" % (argument, status))
    check(got == expected.encode(), "%r: %r, expected %r" % (argument, got, expected))
    safe_for_a_terminal(got, repr(argument))
check(quoted(b"caf\xc3\xa9 \x7f\\") == "'caf\\xc3\\xa9 \\x7f\\\\'", "the quoting reference")
check(shown(b"caf\xc3\xa9 \x7f") == "caf\u00e9 \\x7f", "the terminal reference keeps UTF-8 and escapes DEL")

# A hostile name of the program itself reaches no message.
status, got = run([b"--bogus"], NO_DISPLAY, argv0=b"\x1b[2Jquorvex")
check(status == 2, "argv[0]: status %r" % status)
safe_for_a_terminal(got, "argv[0]")

# A display that cannot be opened, named as the environment has it.
for display in (b"\x1b[2J", b"\x1b]0;x\x07:0", b"\x9b\xff:1", b"\xc2\x9b" b"31m"):
    status, got = run([], {b"DISPLAY": display})
    expected = "quorvex: cannot open display: %s\n" % shown(display)
    check(status == 1 and got == expected.encode(), "DISPLAY=%r: status %r, %r, expected %r" % (display, status, got, expected))
    safe_for_a_terminal(got, "DISPLAY=%r" % display)

# Qt's own warnings about the environment, once the dialog runs.
style = b"\x1b[2Jx\x07"
line = "QApplication: invalid style override '%s' passed, ignoring it." % shown(style)
status, got = run([], {b"QT_QPA_PLATFORM": b"offscreen", b"QT_STYLE_OVERRIDE": style}, until=line)
check(line.encode() in got, "QT_STYLE_OVERRIDE=%r: %r, expected %r" % (style, got, line))
safe_for_a_terminal(got, "QT_STYLE_OVERRIDE")

print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
