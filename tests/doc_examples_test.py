#!/usr/bin/env python3
"""Every command that the README and the man pages show, run or checked, and
the output they show held against what the command prints.

    tests/doc_examples_test.py SOURCE_DIR BUILD_DIR DOCUMENT

DOCUMENT is README.md or a man page as the build writes it
(BUILD_DIR/man/quorvex-cli.1.gz).  How a document marks what this test
takes up -- follow it, and a new example is checked without a word here:

  A shell session is a code block of the README (indented by four spaces,
  or fenced with ```) or an example of a man page (between .nf and .fi)
  whose lines begin with "$ ".  Each "$ COMMAND" is run by bash, and the
  lines after it, up to the next "$ " or the end of the block, are what it
  must print, standard output and standard error together, as a terminal
  shows them: the test runs it on a pseudo-terminal (so that text the
  program escapes on a terminal is escaped), in a folder of its own
  holding `build` (a link to BUILD_DIR, for build/cli/quorvex-cli) and
  with the built programs first on PATH (for quorvex-cli), in the order of
  the document (so that a file one example writes serves the next).
    - A command continues on the next line after a line that ends in
      "|", "\\", "&&" or "||".
    - Output shown only in part is marked: a line of just "..." stands for
      one or more lines left out, and "…" (U+2026) within a line for
      characters left out.  Nothing else is cut: every other line must
      come, in order, byte for byte (the README's trailing spaces too; a
      man page cannot show them, so there they do not count).
    - Blank lines that end an output are no part of it.
    - Each command runs in a shell of its own, which has the exit status
      of the command before it as $? ("$ echo $?" shows it).
    - A command that starts the dialog (quorvex, not quorvex-cli) runs on
      the offscreen platform.  With no output shown, it must still be open
      a second later (the window is up; it is then closed, as with status
      0); with output shown (a rejected text), it must print that and end.
  A file that examples use but do not make is made by a hidden setup line
  at the place where it is needed, run but not shown:
      README:    <!-- example setup: printf '...' > values.bin -->
      man page:  .\\" example setup: printf '...' > values.bin
  (the man page's line is kept as written, no roff escape is read in it).

  Commands without "$ " in a README code block (build and install steps)
  are checked but not run: the block is taken as commands when its first
  word names a program (a file of the tree, a command on PATH, a built
  program, cd, sudo);
  then each program must exist, an option given to a script of the tree
  must be one it knows (it appears in the script), a path under build/
  must exist in BUILD_DIR, and the presets named must exist and go
  together (cmake --build --preset P after cmake --preset C on one line:
  P builds C).  A command named only in the running text is not checked:
  what a reader should run goes into a code block.

  Of a man page also: no line of it wider than 80 columns as man shows it,
  and the COPYRIGHT section with each line of --version as a line of its
  own.
"""
import gzip
import json
import os
import pty
import re
import select
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time

if len(sys.argv) != 4:
    sys.exit(__doc__)
SOURCE, BUILD, DOCUMENT = (os.path.abspath(a) for a in sys.argv[1:])
MAN_PAGE = DOCUMENT.endswith(".gz")
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what)
    return condition


# --- reading the document ------------------------------------------------

class Session:
    def __init__(self, command, line):
        self.command, self.line, self.output = command, line, []


def continues(command_line):
    return command_line.rstrip().endswith(("|", "\\", "&&", "||"))


def sessions_of(lines, first_line):
    """The sessions of one block of lines (numbered from first_line)."""
    sessions = []
    pending = None  # a command that goes on
    for i, line in enumerate(lines):
        if pending is not None:
            pending.command += "\n" + line
            if not continues(line):
                pending = None
            continue
        if line.startswith("$ "):
            sessions.append(Session(line[2:], first_line + i))
            if continues(line):
                pending = sessions[-1]
        elif sessions:
            sessions[-1].output.append(line)
    for s in sessions:
        while s.output and not s.output[-1].strip():
            s.output.pop()
    return sessions


# The hidden setup line, as the README and as a man page write it.
SETUP_MARKS = (re.compile(r"<!-- example setup: (.*) -->$"), re.compile(r'\.\\" example setup: (.*)$'))


def setup_command(line):
    for mark in SETUP_MARKS:
        found = mark.match(line)
        if found:
            return found.group(1)
    return None


def readme_items(text):
    """In document order: ("setup", command, line), ("session", Session),
    ("commands", [lines], line) for the README."""
    items, lines, i = [], text.split("\n"), 0
    while i < len(lines):
        line = lines[i]
        if setup_command(line) is not None:
            items.append(("setup", setup_command(line), i + 1))
            i += 1
            continue
        block, start = None, i
        if line.startswith("```"):
            end = next((k for k in range(i + 1, len(lines)) if lines[k].startswith("```")), len(lines))
            block, i = lines[i + 1:end], end + 1
            start += 1
        elif line.startswith("    ") and (i == 0 or not lines[i - 1].strip()):
            end = i
            while end < len(lines) and (lines[end].startswith("    ") or
                                        (not lines[end].strip() and end + 1 < len(lines) and
                                         lines[end + 1].startswith("    "))):
                end += 1
            block, i = [l[4:] for l in lines[i:end]], end
        else:
            i += 1
            continue
        if any(l.startswith("$ ") for l in block):
            items.extend(("session", s) for s in sessions_of(block, start + 1))
        else:
            items.append(("commands", block, start + 1))
    return items


ROFF = {"\\-": "-", "\\\\": "\\", "\\e": "\\", "\\&": "", "\\(aq": "'", "\\(dq": '"', "\\(ti": "~", "\\ ": " ",
        "\\(ha": "^", "\\(ga": "`"}


def roff_text(line, where):
    out, i = [], 0
    while i < len(line):
        if line[i] != "\\":
            out.append(line[i])
            i += 1
            continue
        for escape, char in ROFF.items():
            if line.startswith(escape, i):
                out.append(char)
                i += len(escape)
                break
        else:
            check(False, "%s: a roff escape this test does not read: %r" % (where, line[i:i + 4]))
            i += 2
    return "".join(out)


def man_items(text):
    items, lines, i = [], text.split("\n"), 0
    while i < len(lines):
        line = lines[i]
        if setup_command(line) is not None:
            items.append(("setup", setup_command(line), i + 1))
        elif line == ".nf":
            end = next((k for k in range(i + 1, len(lines)) if lines[k] == ".fi"), len(lines))
            block = [(k + 1, roff_text(lines[k], "line %d" % (k + 1)))
                     for k in range(i + 1, end) if not lines[k].startswith(".")]
            if block and block[0][1].startswith("$ "):
                items.extend(("session", s) for s in sessions_of([t for _, t in block], block[0][0]))
            i = end
        i += 1
    return items


# --- running a session ---------------------------------------------------

RUNTIME_DIR = tempfile.mkdtemp(prefix="quorvex-doc-runtime-")


def environment():
    env = dict(os.environ)
    env["PATH"] = os.pathsep.join([os.path.join(BUILD, "cli"), os.path.join(BUILD, "ui"), env.get("PATH", "")])
    env["LC_ALL"] = "C.UTF-8"
    env["QT_QPA_PLATFORM"] = "offscreen"
    env["XDG_RUNTIME_DIR"] = RUNTIME_DIR  # as a desktop session has it
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    return env


def on_terminal(command, folder, limit):
    """Runs `command` with its standard output and standard error on a
    pseudo-terminal: what the terminal got, and the exit status, or None
    when it still ran after `limit` seconds (it is then ended)."""
    master, slave = pty.openpty()
    attributes = termios.tcgetattr(slave)
    attributes[1] &= ~termios.OPOST  # LF as written, not CR LF
    termios.tcsetattr(slave, termios.TCSANOW, attributes)
    process = subprocess.Popen(["bash", "-c", command], cwd=folder, env=environment(), stdin=subprocess.DEVNULL,
                               stdout=slave, stderr=slave, start_new_session=True)
    os.close(slave)
    got, deadline = b"", time.monotonic() + limit
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.1)
        if ready:
            try:
                chunk = os.read(master, 65536)
            except OSError:  # EIO: every writer has gone
                chunk = b""
            if not chunk:
                break
            got += chunk
        elif process.poll() is not None and not select.select([master], [], [], 0)[0]:
            break
    try:
        status = process.wait(timeout=max(0.0, deadline - time.monotonic()))
    except subprocess.TimeoutExpired:
        status = None
    if status is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
        except ProcessLookupError:  # it ended meanwhile
            pass
        process.wait(timeout=30)
    os.close(master)
    return got, status


def output_pattern(lines):
    parts = []
    for line in lines:
        if line == "...":
            parts.append("(?:[^\n]*\n)+")
        else:
            if MAN_PAGE:
                line = line.rstrip(" ")
            parts.append("[^\n]*".join(re.escape(piece) for piece in line.split("\u2026")) + "\n")
    return re.compile("".join(parts), re.DOTALL)


def run_session(s, folder, previous_status):
    """Runs one session; the exit status that the next one sees as $?."""
    where = "%s:%d: $ %s" % (os.path.basename(DOCUMENT), s.line, s.command.split("\n")[0])
    stays_open = s.command.split()[0] == "quorvex" and not s.output  # the dialog's window
    got, status = on_terminal("(exit %d)\n%s" % (previous_status, s.command), folder, 1.5 if stays_open else 60)
    text = got.decode("utf-8", errors="surrogateescape")
    if MAN_PAGE:
        text = "\n".join(line.rstrip(" ") for line in text.split("\n"))
    if stays_open:
        check(status is None, "%s: the dialog did not open (status %r): %r" % (where, status, text))
    else:
        check(status is not None, "%s: still running after a minute" % where)
    if not check(output_pattern(s.output).fullmatch(text), "%s: printed" % where):
        print("--- shown:\n%s\n--- printed:\n%s---" % ("\n".join(s.output), text))
    return 0 if status is None else status


# --- checking commands that are not run ------------------------------------

def presets():
    with open(os.path.join(SOURCE, "CMakePresets.json")) as f:
        data = json.load(f)
    return {kind: {p["name"]: p for p in data.get(kind, [])}
            for kind in ("configurePresets", "buildPresets", "testPresets", "packagePresets")}


BUILTINS = {"cd", "sudo"}


def program_of(words):
    return words[0] if words else None


def names_a_program(word):
    if word in BUILTINS:
        return True
    if "/" in word:
        return os.path.exists(os.path.join(SOURCE, word))
    return shutil.which(word, path=environment()["PATH"]) is not None  # the built programs too


def check_commands(block, first_line):
    commands = []
    for line in block:
        line = re.sub(r"(^|\s)#.*$", "", line).strip()  # a comment
        line = re.sub(r"\s*\[[A-Z]+\]", "", line)      # an optional argument, as [SECONDS]
        if line:
            commands.append(line)
    first = commands and shlex.split(commands[0])
    if not first or not ("/" in first[0] or names_a_program(first[0])):
        return  # text, not commands
    known = presets()
    for number, line in enumerate(commands):
        where = "%s, the block of line %d: %s" % (os.path.basename(DOCUMENT), first_line, line)
        configured = None  # the configure preset this line set up
        for part in line.split("&&"):
            words = shlex.split(part)
            if words and words[0] == "sudo":
                words = words[1:]
            if not words:
                continue
            program = words[0]
            check(names_a_program(program), "%s: no program %s" % (where, program))
            if "/" in program and os.path.isfile(os.path.join(SOURCE, program)):
                with open(os.path.join(SOURCE, program), errors="replace") as f:
                    script = f.read()
                for option in (w for w in words[1:] if w.startswith("--")):
                    check(option.split("=")[0] in script, "%s: %s knows no %s" % (where, program, option))
            for w in words[1:]:
                if w.startswith("build/") and "*" not in w:
                    check(os.path.exists(os.path.join(BUILD, w[len("build/"):])), "%s: no %s in the build" % (where, w))
            if program in ("cmake", "ctest", "cpack") and "--preset" in words:
                name = words[words.index("--preset") + 1]
                kind = {"ctest": "testPresets", "cpack": "packagePresets"}.get(program, "configurePresets")
                if program == "cmake" and "--build" in words:
                    kind = "buildPresets"
                if not check(name in known[kind], "%s: no %s %s" % (where, kind[:-1], name)):
                    continue
                if kind == "configurePresets":
                    configured = name
                elif configured is not None:
                    builds = known[kind][name].get("configurePreset")
                    check(builds == configured, "%s: the preset %s works in %s's build, not in %s's" %
                          (where, name, builds, configured))
            if program == "cmake" and words[1:] == ["--list-presets"]:
                r = subprocess.run(words, cwd=SOURCE, capture_output=True)
                check(r.returncode == 0, "%s: status %d" % (where, r.returncode))


# --- the man page as man shows it ----------------------------------------

def check_man_page(page_text):
    env = dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING="", LC_ALL="C.UTF-8")
    shown = subprocess.run(["man", "-l", DOCUMENT], env=env, capture_output=True).stdout.decode("utf-8")
    check(shown.strip() != "", "man shows nothing of %s" % DOCUMENT)
    for number, line in enumerate(shown.split("\n"), 1):
        check(len(line.expandtabs()) <= 80, "%s as man shows it, line %d: %d columns: %s" %
              (os.path.basename(DOCUMENT), number, len(line.expandtabs()), line.strip()))
    # COPYRIGHT: the lines of --version after the first, each a line of its
    # own (a .br between them), not run together into one paragraph.
    program = os.path.basename(DOCUMENT).split(".")[0]
    version = subprocess.run([os.path.join(BUILD, "cli" if program == "quorvex-cli" else "ui", program), "--version"],
                             env=environment(), capture_output=True, text=True).stdout.split("\n")[1:]
    section = re.search(r"\n\.SH COPYRIGHT\n(.*?)(\n\.SH |$)", page_text, re.DOTALL)
    lines = [" ".join(roff_text(l.replace("\\(co", "(C)"), "COPYRIGHT").split())
             for l in re.split(r"\n\.br\n", section.group(1))] if section else []
    check(lines == [v for v in version if v], "%s: COPYRIGHT holds %r, --version %r" % (program, lines, version))


def main():
    if MAN_PAGE:
        with gzip.open(DOCUMENT, "rt", encoding="utf-8") as f:
            text = f.read()
        items = man_items(text)
    else:
        with open(DOCUMENT, encoding="utf-8") as f:
            items = readme_items(f.read())
    folder = tempfile.mkdtemp(prefix="quorvex-doc-examples-")
    try:
        os.symlink(BUILD, os.path.join(folder, "build"))
        sessions, status = 0, 0
        for item in items:
            if item[0] == "setup":
                r = subprocess.run(["bash", "-c", item[1]], cwd=folder, env=environment(), capture_output=True)
                check(r.returncode == 0, "%s:%d: the setup failed: %s %r" % (DOCUMENT, item[2], item[1], r.stderr))
            elif item[0] == "session":
                status = run_session(item[1], folder, status)
                sessions += 1
            else:
                check_commands(item[1], item[2])
        check(sessions > 0, "%s shows no example" % DOCUMENT)
        if MAN_PAGE:
            check_man_page(text)
    finally:
        shutil.rmtree(folder)
        shutil.rmtree(RUNTIME_DIR)
    print("%d examples, %d failures" % (sessions, len(failures)))
    sys.exit(1 if failures else 0)


main()
