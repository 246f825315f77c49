# Sourced by the scripts that run Tst2Txt.exe under Wine on a display of
# their own. Needs $work (a scratch folder) and $wine_run, $wine set.

die() { echo "${0##*/}: $*" >&2; exit 1; }

# A Wine prefix of the end-to-end runs' own, one run at a time: Wine's
# desktop belongs to the display of the run that started it. One for each
# loader (wine64, or wine for 32-bit programs), as wine-run keeps them.
use_e2e_prefix() {
  export TST2TXT_WINEPREFIX="${TST2TXT_E2E_WINEPREFIX:-${HOME:-/tmp}/.cache/tst2txt-wine-e2e-${wine##*/}}"
  export TST2TXT_WINESERVER_PERSIST=0  # stop_display waits for its end
  mkdir -p "$(dirname "$TST2TXT_WINEPREFIX")"
  exec 8>"$TST2TXT_WINEPREFIX.e2e-lock"
  flock 8
}

# Runs a Windows program without handing it the lock: Wine's server, which
# outlives the programs a while, would hold it on.
run_windows() { "$wine_run" "$wine" "$@" 8>&-; }

# Xvfb on a display no one uses, and Wine told that no window manager
# will frame its windows, so that it draws their frames itself.
xvfb_pid=
start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" \
    2>"$work/xvfb.log" 8>&- &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; die "Xvfb did not start"; }
    sleep 0.1
  done
  [[ -s $work/display ]] || die "Xvfb gave no display"
  export DISPLAY=":$(head -n1 "$work/display")"
  if ! grep -qs '"Managed"="N"' "$TST2TXT_WINEPREFIX/user.reg"; then
    run_windows reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
      >/dev/null || die "cannot set Wine's X11 driver to unmanaged windows"
  fi
}

stop_display() {
  [[ -n $xvfb_pid ]] || return 0
  # Wine's processes end before their display does.
  WINEPREFIX=$TST2TXT_WINEPREFIX "$(dirname "$wine")/wineserver" -w 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}

# Wine shows the Linux root as drive Z:.
to_windows() { local path; path=$(realpath "$1"); echo "Z:${path//\//\\}"; }
