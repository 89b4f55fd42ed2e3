#!/usr/bin/env bash
# Every type name quorvex-cli takes (--list-types, from the type table) has
# a row in the README's table of types, so that the two cannot drift apart.
#   tests/readme_types_test.sh README.md QUORVEX_CLI [EMULATOR...]
set -uo pipefail
readme=$1
shift
names=$("$@" --list-types) || { echo "FAILED: $* --list-types"; exit 1; }
missing=0
for name in $names; do
  grep -E '^\| ' "$readme" | grep -qF "\`$name\`" || { echo "FAILED: README.md has no row for $name"; missing=$((missing + 1)); }
done
count=$(wc -w <<<"$names")
echo "$((count - missing)) passed, $missing failed"
[ "$missing" -eq 0 ]
