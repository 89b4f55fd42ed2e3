#!/usr/bin/env bash
# Checks what a user's system gets from build/ (the default preset, built
# here if need be): the .deb that CPack makes, and the same files from
# cmake --install.
#   - the .deb holds exactly the files listed below, and cmake --install puts
#     the same files in place;
#   - its Depends, found by dpkg-shlibdeps, name the Qt and C++ libraries, and
#     apt could install it here;
#   - the programs in it are stripped, carry no run-time search path, and
#     tell their version;
#   - the desktop file passes desktop-file-validate, the AppStream metainfo
#     appstreamcli validate --no-net --pedantic without a single remark, alone
#     and with the installed tree (desktop file, icons);
#   - the man pages give whatis a line and groff no warning, name every
#     option of --help, and have the sections that --help cannot give;
#   - lintian --pedantic -I finds no error and no warning, and no
#     information tag that packaging/lintian-info-tags does not explain;
#   - hardening-check passes on both installed programs;
#   - the shell completions are where each shell looks, zsh and fish read
#     them, and fish completes from them;
#   - the .deb is reproducible: a second build in another folder from the
#     same commit, under another umask (002) and with the clock a month on
#     (faketime), gives the same bytes.
#
#   tools/check-package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps --tests --package-checks
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --preset default >/dev/null
cmake --build --preset default
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
app_id=$(sed -n 's/^set(QUORVEX_APP_ID \([^ )]*\))$/\1/p' CMakeLists.txt)

# Every file the package holds, below /usr.
expected="bin/quorvex
bin/quorvex-cli
share/applications/$app_id.desktop
share/bash-completion/completions/quorvex-cli
share/doc/quorvex/LICENSE
share/doc/quorvex/README.md
share/doc/quorvex/changelog.Debian.gz
share/doc/quorvex/changelog.gz
share/doc/quorvex/copyright
share/fish/vendor_completions.d/quorvex-cli.fish
share/icons/hicolor/128x128/apps/quorvex.png
share/icons/hicolor/32x32/apps/quorvex.png
share/icons/hicolor/48x48/apps/quorvex.png
share/icons/hicolor/scalable/apps/quorvex.svg
share/man/man1/quorvex-cli.1.gz
share/man/man1/quorvex.1.gz
share/metainfo/$app_id.metainfo.xml
share/zsh/vendor-completions/_quorvex-cli"

passed=0
failed=0
check() {  # check DESCRIPTION COMMAND...: passes when COMMAND succeeds
  local description=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $description"
  fi
}
same_text() { [ "$1" = "$2" ] || { diff <(echo "$1") <(echo "$2") | sed 's/^/  /'; false; }; }
silent() {  # silent COMMAND...: succeeds and prints nothing
  local out
  out=$("$@" 2>&1) && [ -z "$out" ] || { echo "$out" | sed 's/^/  /'; false; }
}
no_remarks() {  # appstreamcli ...: succeeds without any error, warning, info or pedantic line
  local out
  out=$("$@" 2>&1) && ! grep -qE '^[EWIP]: ' <<<"$out" || { echo "$out" | sed 's/^/  /'; false; }
}
depends_on() { grep -qE "(^|, )$1( |,|$)" <<<"$depends" || { echo "  Depends: $depends"; false; }; }
stripped() { ! readelf -S --wide "$1" | grep -qE '\.(symtab|debug_info) '; }
no_search_path() { ! readelf -d "$1" | grep -qE 'RPATH|RUNPATH'; }
first_line_is() { local out; out=$("${@:2}" | head -n 1); same_text "$out" "$1"; }
has_sections() {  # has_sections PAGE SECTION...
  local page=$1 text
  text=$(zcat "$page")
  shift
  for s in "$@"; do grep -qE "^\.SH \"?$s\"?$" <<<"$text" || { echo "  $page has no $s"; return 1; }; done
}
names_every_option() {  # names_every_option PAGE PROGRAM: each --option of PROGRAM --help is in PAGE
  local text option
  text=$(zcat "$1" | sed 's/\\-/-/g')
  for option in $(env -u DISPLAY "$2" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$option" <<<"$text" || { echo "  $1 does not name $option"; return 1; }
  done
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== the .deb"
rm -f build/quorvex_*.deb
cpack --preset deb >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls build/quorvex_*.deb)
echo "$deb"
check "the package is named quorvex_${version}-1_<arch>.deb" \
  same_text "$(basename "$deb")" "quorvex_${version}-1_$(dpkg --print-architecture).deb"
check "the .deb holds exactly the expected files" \
  same_text "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's#^\./usr/##' | sort)" "$(sort <<<"$expected")"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libstdc\\+\\+6 libc6; do
  check "Depends names $library" depends_on "$library"
done
apt_could_install() {
  local out
  out=$(apt-get install --simulate --no-install-recommends "./$deb" 2>&1) || { echo "$out" | tail -n 20; false; }
}
check "apt could install the .deb" apt_could_install

root=$work/deb
dpkg-deb -x "$deb" "$root"
for program in quorvex quorvex-cli; do
  check "$program is stripped" stripped "$root/usr/bin/$program"
  check "$program has no run-time search path" no_search_path "$root/usr/bin/$program"
  check "$program --version" first_line_is "$program (Quorvex) $version" env -u DISPLAY "$root/usr/bin/$program" --version
done

echo "== cmake --install"
cmake --install build --prefix "$work/install" >/dev/null
check "cmake --install puts the same files in place" \
  same_text "$(cd "$work/install" && find . -type f | sed 's#^\./##' | sort)" "$(sort <<<"$expected")"

echo "== desktop file and metainfo"
desktop=$root/usr/share/applications/$app_id.desktop
shown() {  # shown COMMAND...: its status, its output indented (hints show but do not fail)
  local status=0
  "$@" >"$work/out" 2>&1 || status=$?
  sed 's/^/  /' "$work/out"
  return "$status"
}
check "desktop-file-validate" shown desktop-file-validate "$desktop"
check "the source desktop file is the one installed" cmp -s "ui/$app_id.desktop" "$desktop"
# --no-net: every address of the metainfo is on the placeholder domain
# quorvex.org, which resolves nowhere (packaging/README.md).
check "appstreamcli validate --no-net --pedantic" \
  no_remarks appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$app_id.metainfo.xml"
check "appstreamcli validate-tree --no-net --pedantic" no_remarks appstreamcli validate-tree --no-net --pedantic "$root"

echo "== man pages"
for program in quorvex quorvex-cli; do
  page=$root/usr/share/man/man1/$program.1.gz
  check "whatis line of $program(1)" \
    same_text "$(lexgrog "$page" | sed 's/^[^:]*: "\([^ ]*\) - .*"$/\1/')" "$program"
  check "groff warns of nothing in $program(1)" silent sh -c "zcat '$page' | groff -man -ww -z"
  check "$program(1) has its sections" has_sections "$page" NAME SYNOPSIS DESCRIPTION \
    "EXIT STATUS" EXAMPLES "SEE ALSO"
  check "$program(1) names every option of --help" names_every_option "$page" "$root/usr/bin/$program"
done

echo "== lintian"
lintian_clean() {  # no error or warning tag, no other tag unexplained in packaging/lintian-info-tags
  local out tags unexplained
  out=$(lintian --pedantic -I --fail-on none "$deb" 2>/dev/null) || { echo "  lintian failed"; return 1; }
  [ -z "$out" ] || echo "$out" | sed 's/^/  /'
  tags=$(sed -n 's/^[EWIPX]: quorvex[^:]*: //p' <<<"$out")
  if grep -qE '^[EW]: ' <<<"$out"; then
    echo "  lintian found errors or warnings"
    return 1
  fi
  unexplained=$(grep -vxFf <(grep -v -e '^#' -e '^$' packaging/lintian-info-tags) <<<"$tags" || true)
  [ -z "$unexplained" ] || { echo "  not explained in packaging/lintian-info-tags:"; echo "$unexplained" | sed 's/^/    /'; false; }
}
check "lintian --pedantic: no error, no warning, every other tag explained" lintian_clean
# The Debian changelog is the one made from NEWS: its first entry is this version.
check "the Debian changelog begins with quorvex ($version-1)" \
  first_line_is "quorvex ($version-1) unstable; urgency=medium" zcat "$root/usr/share/doc/quorvex/changelog.Debian.gz"

echo "== hardening-check"
# Control-flow protection is left out of the check: -fcf-protection is
# built in, but Debian 12's C start files carry no CET marking, so no
# program linked here (/usr/bin/ls neither) gets the property it looks for.
for program in quorvex quorvex-cli; do
  check "hardening-check $program" shown hardening-check --nocfprotection "$root/usr/bin/$program"
done

echo "== shell completions"
check "zsh reads _quorvex-cli" zsh -n "$root/usr/share/zsh/vendor-completions/_quorvex-cli"
check "fish reads quorvex-cli.fish" fish --no-execute "$root/usr/share/fish/vendor_completions.d/quorvex-cli.fish"
check "bash reads quorvex-cli" bash -n "$root/usr/share/bash-completion/completions/quorvex-cli"
fish_completes() {  # fish_completes LINE EXPECTED...: fish offers each EXPECTED for LINE
  local out want
  out=$(PATH=$root/usr/bin:$PATH fish --no-config -c \
        "set fish_complete_path $root/usr/share/fish/vendor_completions.d; complete -C '$1'" | cut -f1)
  shift
  for want in "$@"; do
    grep -qxF -- "$want" <<<"$out" || { echo "  fish does not offer $want:"; echo "$out" | sed 's/^/    /'; return 1; }
  done
}
check "fish: quorvex-cli du<TAB>" fish_completes "quorvex-cli du" dump
check "fish: quorvex-cli dump -t <TAB>" fish_completes "quorvex-cli dump -t " short long-double half quad
check "fish: quorvex-cli --ty<TAB>" fish_completes "quorvex-cli --ty" --type
check "fish: quorvex-cli encode --<TAB>" fish_completes "quorvex-cli encode --" --raw --strict --ieee --type --byte-order
check "fish: quorvex-cli find --<TAB>" fish_completes "quorvex-cli find --" --ulps --abs --rel --range --class --align \
  --stride --byte-order --verbose
check "fish: quorvex-cli find --class=<TAB>" fish_completes "quorvex-cli find --class=" --class=nan --class=subnormal
check "fish: quorvex-cli cmp --<TAB>" fish_completes "quorvex-cli cmp --" --ulps --abs --rel --nan-unequal --byte-order
check "fish: quorvex-cli dump --byte-order <TAB>" fish_completes "quorvex-cli dump --byte-order " little big

echo "== the .deb is reproducible"
# A second build of the programs and the package from the same commit, in
# another folder (so that build paths would show), with files made
# group-writable (umask 002, as many desktops have it: modes would show)
# and the clock a month later (dates of the build, as help2man's, would
# show): the same bytes.
second=build-reproduced
rm -rf "$second"
(
  umask 002
  faketime -f '+31d' sh -c "cmake --preset default -B '$second' -DQUORVEX_BUILD_TESTS=OFF >/dev/null &&
                            cmake --build '$second' && cd '$second' && cpack -G DEB"
) >"$work/second.log" 2>&1 || { tail -n 30 "$work/second.log"; exit 1; }
same_deb() {
  cmp -s "$deb" "$1" && return 0
  echo "  $deb and $1 differ:"
  mkdir -p "$work/a" "$work/b"
  dpkg-deb -R "$deb" "$work/a"
  dpkg-deb -R "$1" "$work/b"
  diff -r "$work/a" "$work/b" | sed 's/^/    /' | head -n 20
  false
}
check "two builds from one commit, in two umasks and months, make the same .deb" same_deb "$(ls "$second"/quorvex_*.deb)"

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
