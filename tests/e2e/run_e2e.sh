#!/bin/bash
# Runs the end-to-end tests of Tst2Txt.exe under Wine, on a display of
# their own. "prepared" runs only the case of a listing that cannot be
# written, after preparing its folder: Wine, like any program run as root,
# writes through permission bits, so the listing is made immutable, which
# only root can do. A normal user's run skips it (exit 77, CTest's
# SKIP_RETURN_CODE); where root tests are required, it fails.
#   run_e2e.sh plain|prepared WINE-RUN WINE DRIVER.EXE APP.EXE [DRIVER-ARG]...
set -u
mode=$1 wine_run=$2 wine=$3 driver=$4 app=$5
shift 5
source "$(dirname "$0")/wine_display.sh"

work=$(mktemp -d)
cleanup() {
  stop_display
  chattr -R -i "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

prepared_case=PreparedFileErrorTest.ListingThatCannotBeWritten
if [[ $mode == plain ]]; then
  cases=(--gtest_filter="-$prepared_case")
else
  readonly_dir="$work/readonly"
  mkdir "$readonly_dir" || die "cannot make $readonly_dir"
  printf 'Title=T\r\nQuestionLine=q\r\n[End]\r\n' > "$readonly_dir/quiz.tst"
  printf 'old listing\r\n' > "$readonly_dir/quiz.txt"
  if ! chattr +i "$readonly_dir/quiz.txt" 2>/dev/null; then
    echo "needs root to chattr +i a listing"
    [[ -n ${TST2TXT_ROOT_TESTS_REQUIRED:-} && $TST2TXT_ROOT_TESTS_REQUIRED != 0 ]] && exit 1
    exit 77
  fi
  cases=(--gtest_filter="$prepared_case" "--prepared=$(to_windows "$readonly_dir")")
fi

use_e2e_prefix
start_display

run_windows "$driver" "--app=$(to_windows "$app")" "${cases[@]}" "$@"
