#!/bin/bash
# cmake --install on its own, into a prefix of a fresh folder: exactly the
# files a package carries, and the program installed there runs. Its
# changelog.gz is a Debian changelog of the version built, which
# dpkg-parsechangelog reads without a warning, and CHANGELOG.md is beside
# it under its own name.
#   install_test.sh BUILD-DIR CHANGELOG.md VERSION
set -u
build=$(realpath "$1") changelog_md=$(realpath "$2") version=$3
source "$(dirname "$0")/checks.sh"
cmake --install "$build" --prefix "$work/prefix" > "$work/log" 2>&1 || { cat "$work/log"; exit 1; }
want='bin/tst2txt
share/bash-completion/completions/tst2txt
share/doc/tst2txt/CHANGELOG.md.gz
share/doc/tst2txt/README.md
share/doc/tst2txt/changelog.gz
share/doc/tst2txt/copyright
share/man/man1/tst2txt.1.gz'
got=$(cd "$work/prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[[ $got == "$want" ]] && pass || fail "installed files: $got"
"$work/prefix/bin/tst2txt" --version > /dev/null && pass || fail "the installed program"

doc=$work/prefix/share/doc/tst2txt
zcat "$doc/CHANGELOG.md.gz" 2>/dev/null | cmp -s - "$changelog_md" && pass ||
  fail "CHANGELOG.md.gz is not CHANGELOG.md"
zcat "$doc/changelog.gz" > "$work/changelog" 2>/dev/null
got=$(dpkg-parsechangelog -l "$work/changelog" -S Version 2>"$work/warnings")
[[ $got == "$version" && ! -s $work/warnings ]] && pass ||
  fail "changelog.gz, read as a Debian changelog: version '$got'; $(head -n3 "$work/warnings")"
finish
