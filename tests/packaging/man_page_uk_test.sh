#!/bin/bash
# The Ukrainian man page, as man -L uk shows it at 80 columns: groff finds
# nothing wrong in it; it was made from the program's Ukrainian --help
# (its synopsis, each option described with its example), under
# help2man's Ukrainian headings and the sections of tst2txt.uk.h2m; no
# line is wider than the terminal.
#   man_page_uk_test.sh PAGE.1 PATH/TO/tst2txt
set -u
export LC_ALL=C.UTF-8  # characters, not bytes, in the check of width
page=$(realpath "$1") program=$(realpath "$2")
source "$(dirname "$0")/checks.sh"
text=$(MANWIDTH=80 man --warnings -P cat -l "$page" 2>"$work/warnings")
[[ -s $work/warnings ]] && fail "man's warnings: $(cat "$work/warnings")" || pass

# The text under the heading NAME, up to the next heading.
section() { awk -v name="$1" '/^[^ ]/ {inside = ($0 == name); next} inside' <<< "$text"; }
for name in НАЗВА "КОРОТКИЙ ОПИС" ОПИС ПРАВИЛА "КОД ЗАВЕРШЕННЯ" ПОПЕРЕДЖЕННЯ \
            ПОМИЛКИ ФАЙЛИ ПРИКЛАДИ "ТАКОЖ ПЕРЕГЛЯНЬТЕ"; do
  [[ -n $(section "$name") ]] && pass || fail "no section $name"
done
[[ $(section НАЗВА) == *"tst2txt - перетворює файли тестів"* ]] && pass ||
  fail "НАЗВА: $(section НАЗВА)"
[[ $(section "КОРОТКИЙ ОПИС") == *"tst2txt [ПАРАМЕТР]... ФАЙЛ..."* ]] && pass ||
  fail "КОРОТКИЙ ОПИС: $(section "КОРОТКИЙ ОПИС")"

help=$(LANGUAGE=uk "$program" --help)
description=$(section ОПИС)
lines=$(sed 's/^ *//; s/ *$//' <<< "$description")
while read -r option; do
  grep -qE "^ +$option" <<< "$description" && pass || fail "$option not described"
done < <(grep -oE '^ +-[-A-Za-z, ]+' <<< "$help" | sed 's/^ *//; s/ *$//')
while read -r example; do
  grep -qxF -- "$example" <<< "$lines" && pass ||
    fail "the example '$example' is not a line of its own in ОПИС"
done < <(grep -E '^ {27,}tst2txt -' <<< "$help" | sed 's/^ *//')

too_wide=""
while IFS= read -r line; do
  ((${#line} > 80)) && too_wide+=$'\n'$line
done <<< "$text"
[[ -z $too_wide ]] && pass || fail "lines wider than 80 columns:$too_wide"
finish
