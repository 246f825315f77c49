#!/bin/bash
# The README's "Command line" section shows the program's --help as it is,
# so the block that users read cannot drift from cli/options.cc: this
# compares the first fenced block under that heading with the English
# --help of the native build and prints the difference when they part.
# A changed help text is then copied into the README in the same commit.
#   readme_help_test.sh PATH/TO/tst2txt PATH/TO/README.md
set -u
tst2txt=$1 readme=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

# The lines between the first ``` and the next one after "## Command line".
awk '/^## / { in_section = ($0 == "## Command line") }
     in_section && /^```/ { if (fenced) exit; fenced = 1; next }
     in_section && fenced' "$readme" >"$work/readme"
if [[ ! -s $work/readme ]]; then
  echo "readme_help_test.sh: no fenced block under \"## Command line\" in $readme" >&2
  exit 1
fi
# The C locale gives the English texts whatever LANGUAGE says; "tst2txt"
# as the program's name, as the README writes it, wherever the build is.
(cd "$(dirname "$tst2txt")" && LC_ALL=C LANGUAGE=en PATH=.:$PATH tst2txt --help) \
  >"$work/help" || exit 1
if ! diff -u --label "README.md (Command line)" --label "tst2txt --help" \
     "$work/readme" "$work/help"; then
  echo "readme_help_test.sh: the README's copy of --help differs from the program's; copy the help into README.md" >&2
  exit 1
fi
