#!/bin/bash
# The command line in the user's language: Ukrainian where the locale, or
# LANGUAGE, names it (on Windows also the user's interface language), and
# English otherwise, or when the catalogue is missing; the same options,
# statuses and frame "tst2txt: ..." in both. On Linux the catalogue is
# found beside the program, as in an unpacked tar.gz.
#   cli_language_test.sh [EMULATOR...] PATH/TO/tst2txt PATH/TO/tst2txt.mo
set -u
tst2txt=("${@:1:$#-2}" "$(realpath "${@: -2:1}")")
catalogue=$(realpath "${!#}")
program=${tst2txt[-1]}
name=$(basename "$program" .exe)
windows=no
[[ $program == *.exe ]] && windows=yes
source "$(dirname "$0")/packaging/checks.sh"
if ! locale -a | grep -qx 'uk_UA\.utf8'; then
  echo "cli_language_test.sh: no locale uk_UA.UTF-8: scripts/setup makes it" >&2
  exit 1
fi

# run ENVIRONMENT... -- ARGS...: the program's standard output and error,
# its lines ended by "\n", and "status=N", in a folder of its own, with
# no variable of the locale set but those given.
run() {
  local env=()
  while [[ $1 != -- ]]; do env+=("$1"); shift; done
  shift
  rm -rf "$work/case" && mkdir "$work/case" && cd "$work/case" || exit 1
  local variable unset=()
  for variable in $(env | sed -n 's/^\(LANGUAGE\|LANG\|LC_[A-Z]*\)=.*/\1/p'); do
    unset+=(-u "$variable")
  done
  env "${unset[@]}" "${env[@]}" "${runner[@]}" "$@" 2>&1 | tr -d '\r'
  echo "status=${PIPESTATUS[0]}"
}
runner=("${tst2txt[@]}")

# expect LANGUAGE ENVIRONMENT...: --help, a usage error and --version in
# that language ("uk" or "en").
uk_usage="Використання: $name [ПАРАМЕТР]... ФАЙЛ..."
en_usage="Usage: $name [OPTION]... FILE..."
uk_error="$name: не вказано жодного ФАЙЛУ
Спробуйте «$name --help», щоб дізнатися більше.
status=2"
en_error="$name: no FILE given
Try '$name --help' for more information.
status=2"
expect() {
  local language=$1 usage error got
  shift
  usage=${language}_usage error=${language}_error
  got=$(run "$@" -- --help)
  [[ $(head -n1 <<< "$got") == "${!usage}" && $got == *$'\nstatus=0' ]] && pass ||
    fail "$* --help: $(head -n1 <<< "$got") ... $(tail -n1 <<< "$got"), not ${!usage}"
  got=$(run "$@" --)
  [[ $got == "${!error}" ]] && pass || fail "$* with no FILE: $got"
  # An option's name is the same in every language.
  got=$(run "$@" -- --stdout -o x a.tst)
  [[ $(head -n1 <<< "$got") == "$name: "*"-c"*"-o"* && $got == *$'\nstatus=2' ]] && pass ||
    fail "$* -c -o: $got"
}

expect uk LC_ALL=C.UTF-8 LANGUAGE=uk
expect uk LC_ALL=C.UTF-8 LANGUAGE=uk_UA.UTF-8
expect en LC_ALL=C.UTF-8 LANGUAGE=en
if [[ $windows == yes ]]; then
  # Wine runs in C.UTF-8 (scripts/wine-run) unless told otherwise: then
  # the user's interface language is the locale's, which the variables
  # gettext reads come before.
  expect en
  expect uk TST2TXT_WINE_LANG=uk_UA.UTF-8
  expect en TST2TXT_WINE_LANG=en_US.UTF-8
  expect en TST2TXT_WINE_LANG=uk_UA.UTF-8 LANGUAGE=en
  expect uk TST2TXT_WINE_LANG=en_US.UTF-8 LC_MESSAGES=uk_UA.UTF-8
  # On a console of its own, as cmd.exe runs it: the Ukrainian reads right
  # whatever the console's code page, which is left as it was.
  if [[ -n ${TST2TXT_CONSOLE_PROBE:-} ]]; then
    got=$(cd "$work" && LANGUAGE=uk TST2TXT_WINESERVER_PERSIST=0 \
      TST2TXT_WINEPREFIX="${HOME:-/tmp}/.cache/tst2txt-wine-console-$(basename "${tst2txt[1]}")" \
      xvfb-run -a "${tst2txt[@]:0:${#tst2txt[@]}-1}" "$TST2TXT_CONSOLE_PROBE" \
      "Z:${program//\//\\}" 2>/dev/null)
    want="code page 866 before, 866 after
exit code 2
${uk_error%$'\n'status=2}"
    [[ $got == "$want" ]] && pass || fail "in a console: $got"
  fi
else
  expect uk LANG=uk_UA.UTF-8
  expect uk LC_ALL=uk_UA.UTF-8 LANG=C
  expect uk LC_MESSAGES=uk_UA.UTF-8 LC_CTYPE=C.UTF-8
  expect en
  expect en LANG=C
  expect en LANG=C.UTF-8
  expect en LANG=uk_UA.UTF-8 LANGUAGE=en
  expect en LC_ALL=C LANGUAGE=uk  # the C locale speaks English only
  # A copy of the program with no catalogue beside it: English, quietly.
  mkdir -p "$work/alone/bin"
  cp "$program" "$work/alone/bin/"
  runner=("$work/alone/bin/$name")
  expect en LANG=uk_UA.UTF-8
  # As unpacked from the tar.gz into a prefix: the catalogue beside it.
  mkdir -p "$work/prefix/bin" "$work/prefix/share/locale/uk/LC_MESSAGES"
  cp "$program" "$work/prefix/bin/"
  cp "$catalogue" "$work/prefix/share/locale/uk/LC_MESSAGES/"
  runner=("$work/prefix/bin/$name")
  expect uk LANG=uk_UA.UTF-8
fi

# The options of the help are the same in both languages.
runner=("${tst2txt[@]}")
options() { run "$@" -- --help | grep -oE '(^|[ ,])--?[A-Za-z][-A-Za-z]*' | tr -d ' ,' | sort -u; }
uk_options=$(options LANGUAGE=uk LC_ALL=C.UTF-8) en_options=$(options LANGUAGE=en LC_ALL=C.UTF-8)
[[ -n $en_options && $uk_options == "$en_options" ]] && pass ||
  fail "options of the Ukrainian help: $uk_options, not $en_options"
finish
