#!/bin/bash
# cmake --install on its own, into a prefix of a fresh folder: exactly the
# files a package carries, and the program installed there runs.
#   install_test.sh BUILD-DIR
set -u
build=$(realpath "$1")
source "$(dirname "$0")/checks.sh"
cmake --install "$build" --prefix "$work/prefix" > "$work/log" 2>&1 || { cat "$work/log"; exit 1; }
want='bin/tst2txt
share/bash-completion/completions/tst2txt
share/doc/tst2txt/README.md
share/doc/tst2txt/changelog.gz
share/doc/tst2txt/copyright
share/locale/uk/LC_MESSAGES/tst2txt.mo
share/man/man1/tst2txt.1.gz
share/man/uk/man1/tst2txt.1.gz'
got=$(cd "$work/prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[[ $got == "$want" ]] && pass || fail "installed files: $got"
"$work/prefix/bin/tst2txt" --version > /dev/null && pass || fail "the installed program"
finish
