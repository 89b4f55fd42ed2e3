#!/usr/bin/env python3
"""A release is the commit that sets one version in CMakeLists.txt, NEWS and
the metainfo together: the project's version and release date, the first
version line of NEWS, the first <release> of the built metainfo and the
first entry of the Debian changelog are one version of one day, and both
programs say that version.

    tests/release_version_test.py SOURCE_DIR METAINFO DEBIAN_CHANGELOG PROGRAM...
"""
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

if len(sys.argv) < 5:
    sys.exit(__doc__)
source, metainfo, changelog, programs = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what)


with open(source + "/CMakeLists.txt") as f:
    cmake = f.read()
project = re.search(r"^project\(Quorvex VERSION (\d+\.\d+\.\d+)\b", cmake, re.M)
date = re.search(r"^set\(QUORVEX_RELEASE_DATE (\d{4}-\d\d-\d\d)\)", cmake, re.M)
check(project and date, "CMakeLists.txt names no version or release date")
version, day = (project.group(1), date.group(1)) if project and date else ("?", "?")

with open(source + "/NEWS") as f:
    news = re.search(r"^Version (\S+) \((\S+)\)$", f.read(), re.M)
check(news and news.groups() == (version, day), "NEWS begins with %r, the project is %s of %s" %
      (news and news.group(0), version, day))

releases = ElementTree.parse(metainfo).getroot().find("releases")
first = releases[0] if releases is not None and len(releases) else None
check(first is not None and (first.get("version"), first.get("date")) == (version, day),
      "the metainfo's first release is %r" % (first is not None and first.attrib))

with open(changelog) as f:
    entry = f.readline().strip()
check(entry.startswith("quorvex (%s-" % version), "the Debian changelog begins with %r" % entry)

for program in programs:
    out = subprocess.run([program, "--version"], capture_output=True, text=True,
                         env={"QT_QPA_PLATFORM": "offscreen", "PATH": "/usr/bin:/bin"}).stdout
    check(out.split("\n")[0].endswith(" (Quorvex) " + version), "%s --version: %r" % (program, out.split("\n")[0]))

print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
