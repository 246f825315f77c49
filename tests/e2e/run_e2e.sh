#!/bin/bash
# Runs the end-to-end tests of Tst2Txt.exe under Wine, on a display of
# their own, after preparing the folder whose listing cannot be written:
# Wine, like any program run as root, writes through permission bits, so
# the listing is made immutable. A case that cannot be set up fails.
#   run_e2e.sh WINE-RUN WINE DRIVER.EXE APP.EXE [DRIVER-ARG]...
set -u
wine_run=$1 wine=$2 driver=$3 app=$4
shift 4
source "$(dirname "$0")/wine_display.sh"

work=$(mktemp -d)
cleanup() {
  stop_display
  chattr -R -i "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

use_e2e_prefix
start_display

readonly_dir="$work/readonly"
mkdir "$readonly_dir" || die "cannot make $readonly_dir"
printf 'Title=T\r\nQuestionLine=q\r\n[End]\r\n' > "$readonly_dir/quiz.tst"
printf 'old listing\r\n' > "$readonly_dir/quiz.txt"
chattr +i "$readonly_dir/quiz.txt" || die "chattr +i failed: cannot make a listing read-only"

run_windows "$driver" "--app=$(to_windows "$app")" \
  "--prepared=$(to_windows "$readonly_dir")" "$@"
