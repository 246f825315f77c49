#!/bin/bash
# Runs the Windows file-layer cases that need a folder prepared from the
# Linux side: Wine, like any program run as root, writes through permission
# bits, so "access denied" is made with immutable files, and "disk full"
# with a link to /dev/full. A case that cannot be set up fails.
#   wine_prepared_test.sh WINE-RUN WINE TEST.EXE
set -u
wine_run=$1 wine=$2 test_exe=$3

work=$(mktemp -d)
cleanup() {
  chattr -R -i "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

test_file=$'Title=T\r\nQuestionLine=q\r\n[End]\r\n'
set -e
mkdir "$work/readonly" "$work/lockedfolder" "$work/full"
for folder in readonly lockedfolder full; do
  printf %s "$test_file" > "$work/$folder/quiz.tst"
done
printf old > "$work/readonly/quiz.txt"
chattr +i "$work/readonly/quiz.txt"
chattr +i "$work/lockedfolder"
ln -s /dev/full "$work/full/quiz.txt"
set +e

# Wine shows the Linux root as drive Z:.
export TST2TXT_PREPARED="Z:${work//\//\\}"
"$wine_run" "$wine" "$test_exe" --gtest_also_run_disabled_tests \
  --gtest_filter='PreparedWindowsFileSystemTest.*'
