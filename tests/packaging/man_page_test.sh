#!/bin/bash
# The man page, as man shows it: groff finds nothing wrong in it, it has
# the sections a reader looks for, the project's version, and every option
# the program's --help lists, both where the options are described and in
# an example: an option added to the program without an example here
# fails, and so does a page that was not made from this program's help.
#   man_page_test.sh PAGE.1 PATH/TO/tst2txt VERSION
set -u
page=$(realpath "$1") program=$(realpath "$2") version=$3
source "$(dirname "$0")/checks.sh"
cp "$page" "$work/page.orig"
text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>"$work/warnings")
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

options=$("$program" --help | grep -oE '(^|[ ,])--?[A-Za-z][-A-Za-z]*' | tr -d ' ,' | sort -u)
[[ -n $options ]] && pass || fail "no options in --help"
description=$(section DESCRIPTION)
examples=$(section EXAMPLES)
for option in $options; do
  grep -qe "$option\b" <<< "$description" && pass || fail "$option not described"
  grep -qe "$option\b" <<< "$examples" && pass || fail "$option has no example"
done

finish
