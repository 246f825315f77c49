#!/bin/bash
# Runs the Windows file-layer cases that need a folder prepared from the
# Linux side: Wine, like any program run as root, writes through permission
# bits, so "access denied" is made with immutable files, and "disk full"
# with a link to /dev/full.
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
ln -s /dev/full "$work/full/quiz.txt"
set +e
# Only root makes files immutable. A normal user's run skips the cases
# (CTest's SKIP_RETURN_CODE); where root tests are required, they fail.
if ! chattr +i "$work/readonly/quiz.txt" "$work/lockedfolder" 2>/dev/null; then
  echo "needs root to chattr +i the prepared files"
  [ -n "${TST2TXT_ROOT_TESTS_REQUIRED:-}" ] && [ "$TST2TXT_ROOT_TESTS_REQUIRED" != 0 ] && exit 1
  exit 77
fi

# Wine shows the Linux root as drive Z:.
export TST2TXT_PREPARED="Z:${work//\//\\}"
"$wine_run" "$wine" "$test_exe" --gtest_filter='PreparedWindowsFileSystemTest.*'
