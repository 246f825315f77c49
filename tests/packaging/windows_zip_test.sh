#!/bin/bash
# The Windows zip as a user gets it: unpacked into a fresh folder, it holds
# the files README.txt names and nothing else, and both programs run from
# there under Wine: the console tool converts the example with the very
# command README.txt gives, and the end-to-end tests of the conversions
# that succeed run against the unpacked Tst2Txt.exe, so that what ships is
# what was tested.
#   windows_zip_test.sh WINE-RUN WINE E2E_DRIVER.EXE RUN_E2E.SH ZIP VERSION
#                       VERSION-LINE EXPECTED-LISTING
set -u
wine_run=$(realpath "$1") wine=$2 driver=$3 run_e2e=$4 zip=$(realpath "$5") version=$6
version_line=$7 expected=$(realpath "$8")
source "$(dirname "$0")/checks.sh"
mkdir "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked" || { echo "unzip failed"; exit 1; }
top=$work/unpacked/tst2txt-$version-windows-x86

want=$'COPYRIGHT.txt\nGPL-3.txt\nLICENSE.txt\nREADME-uk.txt\nREADME.txt\nTst2Txt.exe\nexamples/quiz.tst\ntst2txt-cli.exe'
got=$(cd "$top" 2>/dev/null && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[[ $got == "$want" ]] && pass || fail "files in the zip: $(printf %q "$got")"

# Both programs are the shipped 32-bit builds, with the version in their
# version resource (UTF-16 text): its numbers, all that Windows takes
# there, without a development version's "~dev".
for program in Tst2Txt.exe tst2txt-cli.exe; do
  format=$(i686-w64-mingw32-objdump -f "$top/$program" | awk '/file format/ {print $NF}')
  [[ $format == pei-i386 ]] && pass || fail "$program is $format, not pei-i386"
done
strings -el "$top/Tst2Txt.exe" | grep -qxF "$version" && pass ||
  fail "Tst2Txt.exe's version resource does not say $version"
grep -q "^Version $version."$'\r'"$" "$top/README.txt" && pass ||
  fail "README.txt does not give the version, in CR LF lines"
grep -q "^Версія $version."$'\r'"$" "$top/README-uk.txt" && pass ||
  fail "README-uk.txt does not give the version, in CR LF lines"

cp "$top/examples/quiz.tst" "$work/quiz.orig"
out=$(cd "$top" && "$wine_run" "$wine" tst2txt-cli.exe 'examples\quiz.tst' 2>&1)
[[ $out == $'examples\\quiz.txt\r' ]] && pass || fail "tst2txt-cli.exe printed $(printf %q "$out")"
cmp -s "$top/examples/quiz.txt" "$expected" && pass || fail "the example's listing differs"
cmp -s "$top/examples/quiz.tst" "$work/quiz.orig" && pass || fail "the example changed"
out=$(cd "$top" && LANGUAGE=uk "$wine_run" "$wine" tst2txt-cli.exe --help 2>&1 | head -n1)
[[ $out == $'Використання: tst2txt-cli [ПАРАМЕТР]... ФАЙЛ...\r' ]] && pass ||
  fail "tst2txt-cli.exe --help in Ukrainian printed $(printf %q "$out")"
out=$(cd "$top" && "$wine_run" "$wine" tst2txt-cli.exe --version 2>&1)
[[ $out == "$version_line"$'\r' ]] && pass || fail "tst2txt-cli.exe --version printed $(printf %q "$out")"

if bash "$run_e2e" plain "$wine_run" "$wine" "$driver" "$top/Tst2Txt.exe" \
     '--gtest_filter=EndToEnd/ConvertsTest.*:ProgramTest.*'; then
  pass
else
  fail "the end-to-end tests against the unpacked Tst2Txt.exe"
fi

finish
