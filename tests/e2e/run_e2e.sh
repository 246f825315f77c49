#!/bin/bash
# Runs the end-to-end tests of Tst2Txt.exe under Wine, on a display of
# their own: starts Xvfb on a free display, tells Wine to draw window
# frames itself (there is no window manager), prepares the folder whose
# listing cannot be written (Wine, like any program run as root, writes
# through permission bits, so the listing is made immutable), runs the
# driver and stops Xvfb. A case that cannot be set up fails.
#   run_e2e.sh WINE-RUN WINE DRIVER.EXE APP.EXE [DRIVER-ARG]...
set -u
wine_run=$1 wine=$2 driver=$3 app=$4
shift 4

die() { echo "run_e2e: $*" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  chattr -R -i "$work" 2>/dev/null
  if [[ -n $xvfb_pid ]]; then
    # Wine's processes end before their display does.
    WINEPREFIX=$TST2TXT_WINEPREFIX "$(dirname "$wine")/wineserver" -w 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# A Wine prefix of the end-to-end tests' own, one run at a time: its
# desktop belongs to the display of the run that started it.
export TST2TXT_WINEPREFIX="${TST2TXT_E2E_WINEPREFIX:-${HOME:-/tmp}/.cache/tst2txt-wine-e2e}"
mkdir -p "$(dirname "$TST2TXT_WINEPREFIX")"
exec 8>"$TST2TXT_WINEPREFIX.e2e-lock"
flock 8

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" \
  2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; die "Xvfb did not start"; }
  sleep 0.1
done
[[ -s $work/display ]] || die "Xvfb gave no display"
export DISPLAY=":$(head -n1 "$work/display")"

if ! grep -qs '"Managed"="N"' "$TST2TXT_WINEPREFIX/user.reg"; then
  "$wine_run" "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
    >/dev/null || die "cannot set Wine's X11 driver to unmanaged windows"
fi

readonly_dir="$work/readonly"
mkdir "$readonly_dir" || die "cannot make $readonly_dir"
printf 'Title=T\r\nQuestionLine=q\r\n[End]\r\n' > "$readonly_dir/quiz.tst"
printf 'old listing\r\n' > "$readonly_dir/quiz.txt"
chattr +i "$readonly_dir/quiz.txt" || die "chattr +i failed: cannot make a listing read-only"

# Wine shows the Linux root as drive Z:.
to_windows() { local path; path=$(realpath "$1"); echo "Z:${path//\//\\}"; }
"$wine_run" "$wine" "$driver" "--app=$(to_windows "$app")" \
  "--prepared=$(to_windows "$readonly_dir")" "$@"
