#!/bin/bash
# bash completion of tst2txt, as bash-completion runs it at a prompt: an
# option word completes from the program's own --help, anything else to a
# test file (*.tst, in either case) or a folder, and after -- only to those.
# Runs in a folder of its own, whose files it checks are unchanged.
#   bash_completion_test.sh COMPLETION-FILE PATH/TO/tst2txt
set -u
completion=$(realpath "$1")
PATH=$(dirname "$(realpath "$2")"):$PATH
source /usr/share/bash-completion/bash_completion || exit 2
source "$completion" || exit 2
source "$(dirname "$0")/checks.sh"
cd "$work" || exit 2
mkdir folder
touch a.tst B.TST notes.txt 'with space.tst' -- -dash.tst folder/inner.tst
listing=$(ls -lR --time-style=full-iso)

# check LINE EXPECTED...: the completions of LINE's last word, sorted
check() {
  local line=$1
  shift
  read -r -a COMP_WORDS <<< "$line"
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line COMP_POINT=${#line}
  COMPREPLY=()
  _tst2txt tst2txt "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
  local got want
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort)
  want=$(printf '%s\n' "$@" | LC_ALL=C sort)
  [[ $got == "$want" ]] && pass ||
    fail "'$line': $(printf %q "$got"), not $(printf %q "$want")"
}

check "tst2txt " -dash.tst B.TST a.tst folder 'with space.tst'
check "tst2txt a" a.tst
check "tst2txt w" 'with space.tst'
check "tst2txt fo" folder
check "tst2txt folder/" folder/inner.tst
check "tst2txt --" --encoding= --help --output-dir= --quiet --recursive --stdout --version
check "tst2txt --st" --stdout
check "tst2txt -q --ver" --version
check "tst2txt a.tst -" --encoding= --help --output-dir= --quiet --recursive --stdout --version
check "tst2txt -o " folder
check "tst2txt -e windows-125" windows-1250 windows-1251 windows-1252 windows-1253 windows-1254 windows-1255 windows-1256 windows-1257 windows-1258
check "tst2txt -- -" -dash.tst
check "tst2txt notes" ""

[[ $(ls -lR --time-style=full-iso) == "$listing" ]] && pass || fail "the folder changed"
finish
