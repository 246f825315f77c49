#!/bin/bash
# The Linux tar.gz as a user installs it: the README's own commands, run
# as they are written there (VERSION filled in), unpack it into ~/.local of
# a fresh home; a shell whose PATH has ~/.local/bin, as ~/.profile gives
# it, then runs tst2txt from there, in English and Ukrainian, man finds its
# pages and bash completion its completion, and the example converts. The program has Debian's
# hardening, as the .deb's does.
#   tar_test.sh README.md TAR.GZ VERSION VERSION-LINE EXAMPLE.tst EXPECTED-LISTING
set -u
readme=$(realpath "$1") tarball=$(realpath "$2") version=$3 version_line=$4
example=$(realpath "$5") expected=$(realpath "$6")
source "$(dirname "$0")/checks.sh"
home=$work/home
mkdir -p "$home" "$work/downloads"
cp "$tarball" "$work/downloads/"
name=$(basename "$tarball")

# Every entry under one top folder, which the README's command leaves out.
top=${name%.tar.gz}
others=$(tar -tzf "$tarball" | grep -v "^$top/")
[[ -z $others ]] && pass || fail "entries outside $top/: $others"

# The README's Install section: its shell block that names the tar.gz.
commands=$(awk '/^## / {inside = ($0 == "## Install")} inside' "$readme" |
  awk '/^```/ {if (block) {if (text ~ /tar\.gz/) print text; text = ""}
              block = !block; next}
       block {text = text $0 "\n"}')
[[ -n $commands ]] && pass || fail "no command for the tar.gz in the README's Install section"
commands=${commands//VERSION/$version}
if (cd "$work/downloads" && HOME=$home bash -euo pipefail -c "$commands") > "$work/log" 2>&1; then
  pass
else
  fail "the README's commands: $commands"; cat "$work/log"
fi

# as_user COMMAND...: in the user's shell, with ~/.local/bin on the PATH.
as_user() {
  (cd "$work" && env -i HOME="$home" PATH="$home/.local/bin:/usr/bin:/bin" \
    LC_ALL=C.UTF-8 "$@")
}
# check NAME EXPECTED -- COMMAND...: the command's output as the user
check() {
  local name=$1 want=$2 got
  shift 3
  got=$(as_user "$@" 2>&1)
  [[ $got == "$want" ]] && pass || fail "$name: $(printf %q "$got"), not $(printf %q "$want")"
}
check "command on the PATH" "$home/.local/bin/tst2txt" -- sh -c 'command -v tst2txt'
check "version" "$version_line" -- tst2txt --version
check "man -w" "$home/.local/share/man/man1/tst2txt.1.gz" -- man -w tst2txt
check "man page" "TST2TXT(1)" -- sh -c 'MANWIDTH=80 man tst2txt 2>&1 | head -n1 | cut -d" " -f1'
# In Ukrainian, with the catalogue and the page it carries.
check "Ukrainian" "Використання: tst2txt [ПАРАМЕТР]... ФАЙЛ..." -- \
  sh -c 'LANGUAGE=uk tst2txt --help | head -n1'
check "man -L uk -w" "$home/.local/share/man/uk/man1/tst2txt.1.gz" -- man -L uk -w tst2txt
check "bash completion" "complete -F _tst2txt tst2txt" -- bash -c \
  'source /usr/share/bash-completion/bash_completion && __load_completion tst2txt && complete -p tst2txt'

check_hardening "$home/.local/bin/tst2txt"

mkdir "$work/case"
cp "$example" "$work/case/quiz.tst"
check "example converts" case/quiz.txt -- tst2txt case/quiz.tst
cmp -s "$work/case/quiz.txt" "$expected" && pass || fail "the example's listing differs"
cmp -s "$work/case/quiz.tst" "$example" && pass || fail "the example changed"
cmp -s "$work/downloads/$name" "$tarball" && pass || fail "the tar.gz changed"

finish
