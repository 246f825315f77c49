#!/bin/bash
# bash completion of tst2txt, as bash-completion runs it at a prompt: an
# option word completes from the program's own --help, an option that
# takes a value as --option=VALUE too (no space after the "=", the value
# completed after it), a charset in the letter case being typed, anything
# else to a test file (.tst, in any letter case, as -r takes them) or a
# folder, and after -- only to those.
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
touch a.tst B.TST c.Tst notes.txt 'with space.tst' -- -dash.tst folder/inner.tst
listing=$(ls -lR --time-style=full-iso)

# compopt works only while readline completes; here it notes its options.
compopt() { compopt_options+=" $*"; }

# complete LINE: runs the completion of LINE's last word into COMPREPLY,
# with the words split as bash splits them: at spaces, and with each run
# of "=" or ":" a word of its own.
complete_line() {
  local line=$1 word
  COMP_WORDS=()
  for word in $line; do
    while [[ $word =~ ^([=:]+|[^=:]+)(.*)$ ]]; do
      COMP_WORDS+=("${BASH_REMATCH[1]}")
      word=${BASH_REMATCH[2]}
    done
  done
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line COMP_POINT=${#line}
  COMPREPLY=() compopt_options=""
  _tst2txt tst2txt "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
}

# check LINE EXPECTED...: the completions of LINE's last word, sorted
check() {
  local line=$1 got want
  shift
  complete_line "$line"
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort)
  want=$(printf '%s\n' "$@" | LC_ALL=C sort)
  [[ $got == "$want" ]] && pass ||
    fail "'$line': $(printf %q "$got"), not $(printf %q "$want")"
}

check "tst2txt " -dash.tst B.TST a.tst c.Tst folder 'with space.tst'
check "tst2txt a" a.tst
check "tst2txt c" c.Tst
check "tst2txt w" 'with space.tst'
check "tst2txt fo" folder
check "tst2txt folder/" folder/inner.tst
check "tst2txt --" --check --encoding= --help --no-warnings --output-dir= --quiet --recursive --stdout --version
check "tst2txt --st" --stdout
check "tst2txt -q --ver" --version
check "tst2txt a.tst -" --check --encoding= --help --no-warnings --output-dir= --quiet --recursive --stdout --version
check "tst2txt -o " folder
check "tst2txt --output-dir=" folder
check "tst2txt --output-dir=fo" folder
check "tst2txt -e windows-125" windows-1250 windows-1251 windows-1252 windows-1253 windows-1254 windows-1256 windows-1257
check "tst2txt -e WINDOWS-125" WINDOWS-1250 WINDOWS-1251 WINDOWS-1252 WINDOWS-1253 WINDOWS-1254 WINDOWS-1256 WINDOWS-1257
check "tst2txt --encoding=windows-125" windows-1250 windows-1251 windows-1252 windows-1253 windows-1254 windows-1256 windows-1257
check "tst2txt --encoding=koi8-" koi8-r koi8-u
check "tst2txt -r --encoding=KOI8-R" KOI8-R
# Only charsets that tst2txt takes: not the multi-byte ones it refuses.
check "tst2txt -e shift" ""
check "tst2txt -e utf-" utf-8
check "tst2txt --stdout=" ""
check "tst2txt -- -" -dash.tst
check "tst2txt -- c" c.Tst
check "tst2txt notes" ""

# An option that takes its value after "=" leaves the cursor there; any
# other completed word is followed by a space.
while IFS='|' read -r line spacing; do
  complete_line "$line"
  got=space
  [[ $compopt_options == *"-o nospace"* ]] && got=nospace
  [[ $got == "$spacing" ]] && pass || fail "'$line' completes with $got, not $spacing"
done <<'CASES'
tst2txt --enc|nospace
tst2txt --output|nospace
tst2txt --st|space
tst2txt --q|space
tst2txt -e windows-1251|space
CASES

[[ $(ls -lR --time-style=full-iso) == "$listing" ]] && pass || fail "the folder changed"
finish
