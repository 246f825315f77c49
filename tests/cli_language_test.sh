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
# its lines ended by "\n", and "status=N", in a folder of its own that
# holds a copy of the test files of $work/files, with no variable of the
# locale set but those given.
run() {
  local env=()
  while [[ $1 != -- ]]; do env+=("$1"); shift; done
  shift
  rm -rf "$work/case" && cp -r "$work/files" "$work/case" && cd "$work/case" || exit 1
  local variable unset=()
  for variable in $(env | sed -n 's/^\(LANGUAGE\|LANG\|LC_[A-Z]*\)=.*/\1/p'); do
    unset+=(-u "$variable")
  done
  env "${unset[@]}" "${env[@]}" "${runner[@]}" "$@" 2>&1 | tr -d '\r'
  echo "status=${PIPESTATUS[0]}"
}
runner=("${tst2txt[@]}")

# A test file for each finding (UTF-16 and UTF-32 are told alone, so each
# finding has one), with the frame of each line that --check tells of
# them; and files with 1, 2, 5 and 11 more title-in-question findings than
# a conversion tells (FindingLog keeps 10 of each kind).
mkdir "$work/files" && cd "$work/files" || exit 1
printf 'Title=T\r\nQuestionLine=q\r\n' > unclosed.tst
printf 'QuestionLine=q\r\nTitle=T\r\n' > title.tst
printf 'Title=T\nQuestionLine=q\n' > lf.tst
printf '  Title=T\r\n' > start.tst
printf '[question]\r\n' > case.tst
printf 'Title=T\r\n\x1aTitle=U\r\n' > ctrl-z.tst
printf 'T\0i\0t\0l\0e\0=\0T\0\r\0\n\0' > wide16.tst
printf 'T\0\0\0i\0\0\0t\0\0\0' > wide32.tst
printf '\xEF\xBB\xBFTitle=T\r\n' > bom.tst
printf 'Title=A [End]\r\n' > two.tst
printf 'Title=\r\nQuestionLine=\r\n[End]\r\n' > empty.tst
every_finding=(unclosed.tst title.tst lf.tst start.tst case.tst ctrl-z.tst
               wide16.tst wide32.tst bom.tst two.tst empty.tst)
frames="unclosed.tst:2: warning: [unclosed-question]
title.tst:2: warning: [title-in-question]
lf.tst:1: warning: [lf-line-ends]
start.tst:1: warning: [marker-not-at-start]
case.tst:1: warning: [marker-case]
ctrl-z.tst:2: warning: [ctrl-z]
wide16.tst:1: warning: [utf-16]
wide32.tst:1: warning: [utf-32]
bom.tst:1: warning: [utf-8-bom]
two.tst:1: warning: [two-markers]
empty.tst:1: note: [empty-item]
empty.tst:3: note: [empty-item]
status=1"
for more in 1 2 5 11; do
  for ((i = 0; i < 10 + more; ++i)); do printf 'QuestionLine=q\r\nTitle=T\r\n'; done > "more$more.tst"
done
cd "$work" || exit 1

# expect LANGUAGE ENVIRONMENT...: --help, a usage error and --version in
# that language ("uk" or "en").
uk_usage="Використання: $name [ПАРАМЕТР]... ФАЙЛ..."
en_usage="Usage: $name [OPTION]... FILE..."
uk_error="$name: не вказано жодного ФАЙЛУ
Спробуйте «$name --help», щоб дізнатися більше.
status=2"
en_error="$name: no FILE given
Try \"$name --help\" for more information.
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

# expect_messages LANGUAGE ENVIRONMENT...: a missing FILE, an unknown
# charset, a FILE given twice, every finding and the count of those not
# told, in that language, each in the frame that is the same in every
# language.
uk_missing="$name: missing.tst: Файл не знайдено.
status=1"
en_missing="$name: missing.tst: File not found.
status=1"
uk_charset="$name: невідоме кодування «no-such»
Спробуйте «$name --help», щоб дізнатися більше.
status=2"
en_charset="$name: unknown charset \"no-such\"
Try \"$name --help\" for more information.
status=2"
uk_twice="$name: title.tst: warning: вказано більше одного разу"
en_twice="$name: title.tst: warning: specified more than once"
# The texts with placeholders, filled.
uk_filled="title.tst:2: warning: через цей заголовок питання, почате в рядку 1, не потрапляє до переліку; закрийте питання рядком [Question] або [End] перед заголовком [title-in-question]
start.tst:1: warning: «  Title=T»: текст береться з 7-го байта рядка, рахуючи від його початку, а не від мітки «Title=»; поставте мітку на початок рядка [marker-not-at-start]"
en_filled="title.tst:2: warning: because of this title, the question begun at line 1 is not in the listing; close the question with [Question] or [End] before the title [title-in-question]
start.tst:1: warning: \"  Title=T\": the text is taken from byte 7 of the line, counted from its start, not from the marker \"Title=\"; put the marker at the start of the line [marker-not-at-start]"
# 1 таке зауваження, 2 такі зауваження, 5 (and 11) таких зауважень.
uk_more="more1.tst: note: ще 1 таке зауваження [title-in-question]; усі зауваження перелічує tst2txt --check
more2.tst: note: ще 2 такі зауваження [title-in-question]; усі зауваження перелічує tst2txt --check
more5.tst: note: ще 5 таких зауважень [title-in-question]; усі зауваження перелічує tst2txt --check
more11.tst: note: ще 11 таких зауважень [title-in-question]; усі зауваження перелічує tst2txt --check"
en_more="more1.tst: note: 1 more [title-in-question]; tst2txt --check lists them all
more2.tst: note: 2 more [title-in-question]; tst2txt --check lists them all
more5.tst: note: 5 more [title-in-question]; tst2txt --check lists them all
more11.tst: note: 11 more [title-in-question]; tst2txt --check lists them all"
cyrillic='[АБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯабвгґдеєжзиіїйклмнопрстуфхцчшщьюя]'
expect_messages() {
  local language=$1 missing charset twice filled more got line
  shift
  missing=${language}_missing charset=${language}_charset twice=${language}_twice
  filled=${language}_filled more=${language}_more
  got=$(run "$@" -- missing.tst)
  [[ $got == "${!missing}" ]] && pass || fail "$* missing.tst: $got"
  got=$(run "$@" -- -e no-such title.tst)
  [[ $got == "${!charset}" ]] && pass || fail "$* -e no-such: $got"
  got=$(run "$@" -- --check title.tst title.tst)
  [[ $(tail -n2 <<< "$got" | head -n1) == "${!twice}" ]] && pass || fail "$* title.tst twice: $got"
  # Every finding: its frame as in every language, its TEXT in this one.
  got=$(run "$@" -- --check "${every_finding[@]}")
  [[ $(sed -E 's/^([^ ]+ (warning|note): ).* (\[[a-z0-9-]+\])$/\1\3/' <<< "$got") == "$frames" ]] &&
    pass || fail "$* --check, the frames: $got"
  while read -r line; do
    [[ $line == status=* ]] && continue
    if [[ $language == uk ]]; then
      [[ ${line#* * } =~ $cyrillic ]] || fail "$* --check, not in Ukrainian: $line"
    else
      [[ $line =~ $cyrillic ]] && fail "$* --check, not in English: $line"
    fi
  done <<< "$got"
  [[ $(grep -e '^title.tst:' -e '^start.tst:' <<< "$got" | sort -r) == "${!filled}" ]] &&
    pass || fail "$* --check, the texts filled in: $got"
  got=$(run "$@" -- -q more1.tst more2.tst more5.tst more11.tst)
  [[ $(grep ': note: ' <<< "$got") == "${!more}" && $got == *$'\nstatus=0' ]] && pass ||
    fail "$* the count of findings not told: $got"
}

expect uk LC_ALL=C.UTF-8 LANGUAGE=uk
expect uk LC_ALL=C.UTF-8 LANGUAGE=uk_UA.UTF-8
expect en LC_ALL=C.UTF-8 LANGUAGE=en
expect_messages uk LC_ALL=C.UTF-8 LANGUAGE=uk
expect_messages en LC_ALL=C.UTF-8 LANGUAGE=en
if [[ $windows == yes ]]; then
  # Wine runs in C.UTF-8 (scripts/wine-run) unless told otherwise: then
  # the user's interface language is the locale's, which the variables
  # gettext reads come before.
  expect en
  expect uk TST2TXT_WINE_LANG=uk_UA.UTF-8
  expect en TST2TXT_WINE_LANG=en_US.UTF-8
  expect en TST2TXT_WINE_LANG=uk_UA.UTF-8 LANGUAGE=en
  expect uk TST2TXT_WINE_LANG=en_US.UTF-8 LC_MESSAGES=uk_UA.UTF-8
  expect_messages uk TST2TXT_WINE_LANG=uk_UA.UTF-8
  expect_messages en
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
  expect_messages uk LANG=uk_UA.UTF-8
  expect_messages en LANG=C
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
