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

expect uk LANG=uk_UA.UTF-8
expect uk LC_ALL=uk_UA.UTF-8 LANG=C
expect uk LC_ALL=C.UTF-8 LANGUAGE=uk
expect en LANG=C
expect en LANG=C.UTF-8
expect en LANG=uk_UA.UTF-8 LANGUAGE=en
expect en
if [[ $windows == yes ]]; then
  # Nothing names a language: the user's interface language, which Wine
  # takes from the locale it is started in.
  expect uk LANG=uk_UA.UTF-8
else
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
uk_options=$(options LANGUAGE=uk LC_ALL=C.UTF-8) en_options=$(options LANG=C)
[[ -n $en_options && $uk_options == "$en_options" ]] && pass ||
  fail "options of the Ukrainian help: $uk_options, not $en_options"
finish
