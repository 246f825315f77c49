#!/bin/bash
# Takes the README's pictures of Tst2Txt.exe under Wine: its open-file
# dialog with a test file typed in, and the message after converting it.
#   screenshots.sh WINE-RUN WINE DRIVER.EXE APP.EXE EXAMPLE.TST OUTPUT-DIR
set -euo pipefail
wine_run=$1 wine=$2 driver=$3 app=$4 example=$5 output=$6
source "$(dirname "$0")/wine_display.sh"

work=$(mktemp -d)
cleanup() {
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT

use_e2e_prefix
start_display

# A folder that reads well in the pictures, with a few test files in it.
folder="$TST2TXT_WINEPREFIX/drive_c/Tests"
rm -rf "$folder"
mkdir -p "$folder" "$work/signals"
cp "$example" "$folder/quiz.tst"
cp "$example" "$folder/geography.tst"
cp "$example" "$folder/history.tst"

run_windows "$driver" "--app=$(to_windows "$app")" \
  '--pose=C:\Tests' "--signals=$(to_windows "$work/signals")" &
driver_pid=$!

for moment in dialog result; do
  for _ in $(seq 300); do
    [[ -s $work/signals/$moment.ready ]] && break
    kill -0 "$driver_pid" 2>/dev/null || die "the driver ended before the $moment"
    sleep 0.1
  done
  [[ -s $work/signals/$moment.ready ]] || die "no $moment came"
  geometry=$(head -n1 "$work/signals/$moment.ready")
  import -window root -crop "$geometry" +repage "$output/tst2txt-$moment.png"
  touch "$work/signals/$moment.done"
done
wait "$driver_pid" || die "the program did not end as it should"
rm -rf "$folder"
echo "screenshots: $output/tst2txt-dialog.png $output/tst2txt-result.png"
