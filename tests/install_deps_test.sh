#!/usr/bin/env bash
# scripts/install-deps and tools/ensure-packages as a user without root
# meets them, with stand-ins for id, dpkg-query and sudo on a PATH of their
# own (nothing is installed): without sudo they name what to install as
# root and fail; with sudo they install through it; with everything
# installed they do nothing.
#   tests/install_deps_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# A PATH of stand-ins: id says $FAKE_UID, dpkg-query finds the packages
# named in $FAKE_INSTALLED only, sudo (where there is one) notes its
# command in $work/sudo.log; the rest are the system's own.
bin=$work/bin
mkdir -p "$bin"
for tool in bash dirname grep sed tee locale cat; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
cat >"$bin/id" <<'EOF'
#!/usr/bin/env bash
[ "${1:-}" = -u ] && echo "${FAKE_UID:-1000}"
EOF
cat >"$bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
for p in $FAKE_INSTALLED; do [ "$p" = "${!#}" ] && { printf 'install ok installed'; exit 0; }; done
exit 1
EOF
cat >"$work/sudo" <<EOF
#!/usr/bin/env bash
echo "\$*" >>"$work/sudo.log"
EOF
chmod +x "$bin/id" "$bin/dpkg-query" "$work/sudo"

run() {  # run COMMAND...: $status, $out, $err
  out=$(env -i PATH="$bin" FAKE_UID="${FAKE_UID:-1000}" FAKE_INSTALLED="${FAKE_INSTALLED:-}" "$@" 2>"$work/err")
  status=$?
  err=$(cat "$work/err")
}

# No root, no sudo: what to install as root, and failure.
run "$source_dir/tools/ensure-packages" faketime file
[ "$status" -eq 1 ] || fail "ensure-packages without sudo: status $status"
grep -qF "Missing Debian packages: faketime file" <<<"$err" || fail "ensure-packages names nothing missing: $err"
grep -qF "  apt-get install --no-install-recommends faketime file" <<<"$err" ||
  fail "ensure-packages gives no command to run as root: $err"
grep -q "sudo: command not found" <<<"$err" && fail "ensure-packages tried sudo: $err"

FAKE_INSTALLED="build-essential cmake qt6-base-dev libgl-dev help2man" \
  run "$source_dir/scripts/install-deps" --package
[ "$status" -eq 1 ] || fail "install-deps --package without sudo: status $status"
grep -qF "Missing Debian packages: dpkg-dev file" <<<"$err" || fail "install-deps --package: $err"
grep -qF "  apt-get install dpkg-dev file" <<<"$err" || fail "install-deps --package gives no command: $err"

# With sudo: through it, the checkers without what they recommend.
ln -s "$work/sudo" "$bin/sudo"
FAKE_INSTALLED="build-essential cmake qt6-base-dev libgl-dev help2man dpkg-dev file" \
  run "$source_dir/scripts/install-deps" --package-checks
[ "$status" -eq 0 ] || fail "install-deps --package-checks with sudo: status $status, $err"
grep -qxF "apt-get update -qq" "$work/sudo.log" || fail "no apt-get update through sudo: $(cat "$work/sudo.log")"
grep -qE "^env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends .*faketime" \
  "$work/sudo.log" || fail "faketime not installed through sudo: $(cat "$work/sudo.log")"

# As root with everything there: nothing to do, nothing said.
rm "$work/sudo.log"
FAKE_UID=0 FAKE_INSTALLED="faketime file" run "$source_dir/tools/ensure-packages" faketime file
[ "$status" -eq 0 ] && [ -z "$out$err" ] && [ ! -e "$work/sudo.log" ] ||
  fail "ensure-packages with everything installed: status $status, said [$out$err]"

[ "$failures" -eq 0 ] && echo "install-deps: all passed"
[ "$failures" -eq 0 ]
