#!/bin/bash
# The man page, as man shows it at 80 columns: groff finds nothing wrong in
# it, it has the sections a reader looks for, the project's version, and
# every option the program's --help lists, both where the options are
# described and in an example: an option added to the program without an
# example here fails, and so does a page that was not made from this
# program's help. Each example of --help stays a line of its own, no line
# is wider than the terminal, a hyphen put in at a line's end splits only
# a word, every usage error the program has is named in EXIT STATUS, and
# DESCRIPTION tells what the README tells of a run over many FILEs, its
# warning and its quoted names as the program prints them.
#   man_page_test.sh PAGE.1 PATH/TO/tst2txt VERSION
set -u
export LC_ALL=C.UTF-8  # characters, not bytes, in the checks of width
page=$(realpath "$1") program=$(realpath "$2") version=$3
source "$(dirname "$0")/checks.sh"
cp "$page" "$work/page.orig"
text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -P cat -l "$page" 2>"$work/warnings")
[[ -s $work/warnings ]] && fail "man's warnings: $(cat "$work/warnings")" || pass
cmp -s "$page" "$work/page.orig" && pass || fail "the page changed"

# The text of section NAME, up to the next heading.
section() { awk -v name="$1" '/^[A-Z]/ {inside = ($0 == name); next} inside' <<< "$text"; }

for name in NAME SYNOPSIS DESCRIPTION RULES "EXIT STATUS" ERRORS FILES EXAMPLES "SEE ALSO"; do
  [[ -n $(section "$name") ]] && pass || fail "no section $name"
done
[[ $(section NAME) == *"tst2txt - convert test files"* ]] && pass || fail "NAME: $(section NAME)"
[[ $(section "SEE ALSO") == *"iconv(1)"* ]] && pass || fail "no iconv(1) in SEE ALSO"
[[ $(tail -n1 <<< "$text") == "tst2txt $version "* ]] && pass || fail "footer: $(tail -n1 <<< "$text")"
for code in 2 3 4 5 32 101; do
  grep -qE "^ +$code +[A-Z]" <<< "$(section ERRORS)" && pass || fail "error $code not in the table"
done

help=$("$program" --help)
options=$(grep -oE '(^|[ ,])--?[A-Za-z][-A-Za-z]*' <<< "$help" | tr -d ' ,' | sort -u)
[[ -n $options ]] && pass || fail "no options in --help"
description=$(section DESCRIPTION)
examples=$(section EXAMPLES)
for option in $options; do
  grep -qe "$option\b" <<< "$description" && pass || fail "$option not described"
  grep -qe "$option\b" <<< "$examples" && pass || fail "$option has no example"
done

# The examples under the options in --help (indented further than their
# description): help2man takes such a line for more of a one-line
# description, and the command would run on in its text.
lines=$(sed 's/^ *//; s/ *$//' <<< "$description")
while read -r example; do
  grep -qxF -- "$example" <<< "$lines" && pass ||
    fail "the example '$example' is not a line of its own in DESCRIPTION"
done < <(grep -E '^ {27,}\S+ -' <<< "$help" | sed 's/^ *//')

# Both checked character by character, as the terminal shows them.
hyphen=$'\u2010' too_wide="" splits="" previous=""
while IFS= read -r line; do
  ((${#line} > 80)) && too_wide+=$'\n'$line
  # groff ends a line with a hyphen (U+2010) where it splits a word there;
  # between a bracket and an option it would read as a dash of the option.
  if [[ -n $previous && ! ($previous =~ [[:alpha:]]$hyphen$ && $line =~ ^\ *[[:alpha:]]) ]]; then
    splits+=$'\n'"$previous / $line"
  fi
  previous=""
  [[ $line == *"$hyphen" ]] && previous=$line
done <<< "$text"
[[ -z $too_wide ]] && pass || fail "lines wider than 80 columns:$too_wide"
[[ -z $splits ]] && pass || fail "split at a line's end, not inside a word:$splits"

# Every usage error: status 2, and EXIT STATUS names it.
exit_status=$(section "EXIT STATUS" | tr -s ' \n' '  ')
mkdir "$work/case" "$work/case/listings"
while IFS='|' read -r args words; do
  # shellcheck disable=SC2086  # the arguments are words of the table
  (cd "$work/case" && "$program" $args < /dev/null > /dev/null 2>&1)
  status=$?
  ((status == 2)) && pass || fail "tst2txt $args: status $status, not 2"
  [[ $exit_status == *"$words"* ]] && pass || fail "EXIT STATUS does not name '$words': $exit_status"
done <<'CASES'
--no-such-option a.tst|an unknown option
|no FILE
-e no-such-charset a.tst|an unknown charset
-|“-” (standard input) without -c
-c -o listings a.tst|-c with -o
CASES
# A run over many FILEs, as the README tells it, with no line ends to
# split the words.
wide=$(MANWIDTH=1000 LC_ALL=C.UTF-8 man -P cat -l "$page" 2>/dev/null |
  awk '/^[A-Z]/ {inside = ($0 == "DESCRIPTION"); next} inside' | tr -s ' \n' '  ')
while read -r words; do
  [[ $wide == *"$words"* ]] && pass || fail "DESCRIPTION does not say '$words'"
done <<'FACTS'
converted in name order, the folders below included
links to folders are not followed
A FILE named twice, or reached twice
One listing per run
the second fails with a message naming both, and the first listing is kept
shown quoted as a shell reads it back
FACTS
mkdir "$work/run"
printf 'Title=T\r\n' > "$work/run/a.tst"
cp "$work/run/a.tst" "$work/run/a"$'\n'"b.tst"
warning=$(cd "$work/run" && "$program" -q a.tst a.tst 2>&1)
[[ $warning == "tst2txt: a.tst: warning: "* && $wide == *"${warning//a.tst/FILE}"* ]] && pass ||
  fail "DESCRIPTION does not show the warning '$warning'"
printed=$(cd "$work/run" && "$program" "a"$'\n'"b.tst")
[[ $printed == *"'"* && $wide == *"($printed)"* ]] && pass ||
  fail "DESCRIPTION does not show a quoted name as the program prints it: $printed"
for file in a.tst a$'\n'b.tst; do
  printf 'Title=T\r\n' | cmp -s - "$work/run/$file" && pass || fail "$file changed"
done

# Bytes are copied as they are, but for -e.
[[ $(section RULES | tr -s ' \n' '  ') == *"unless -e"* ]] && pass ||
  fail "RULES does not say what -e changes"

finish
