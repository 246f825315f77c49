#!/bin/bash
# The tst2txt command as scripts use it: exit statuses, what goes to
# standard output and standard error, -c and "-". Each case runs in a fresh
# folder and checks that the test files there are unchanged.
#   cli_test.sh [EMULATOR...] PATH/TO/tst2txt
# The Windows build runs under the emulator (Wine) that CMake names.
set -u
tst2txt=("${@:1:$#-1}" "$(realpath "${!#}")")
# What the program prints as text ends its lines as its system does; a
# listing's bytes stay as they are everywhere.
eol=$'\n'
disk_full="Disk full"
if [[ ${!#} == *.exe ]]; then
  eol=$'\r\n'
  disk_full="I/O error 112"  # Windows' own code, as it comes
fi
failures=0
passes=0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fresh_folder() {
  rm -rf "$work/case" && mkdir "$work/case" && cd "$work/case" || exit 2
  printf 'Title=T\r\nQuestionLine=a\r\n[End]\r\n' > a.tst
  printf 'QuestionLine=b\r\n[Question]\r\n' > b.tst
  cp a.tst a.orig && cp b.tst b.orig
}

# check NAME EXPECTED_STATUS EXPECTED_STDOUT EXPECTED_STDERR -- ARGS...
# Runs tst2txt with ARGS (stdin from $STDIN if set) in a fresh folder.
check() {
  local name=$1 want_status=$2 want_out=$3 want_err=$4
  shift 5
  fresh_folder
  local out err status
  out=$("${tst2txt[@]}" "$@" < "${STDIN:-/dev/null}" 2>"$work/err"; echo "status=$?")
  status=${out##*status=}
  out=${out%status=*}
  err=$(tr -d '\r' < "$work/err")
  local problems=""
  [ "$status" = "$want_status" ] || problems+=" status $status, not $want_status;"
  [ "$out" = "$want_out" ] || problems+=" stdout $(printf %q "$out"), not $(printf %q "$want_out");"
  [[ "$err" == $want_err ]] || problems+=" stderr $(printf %q "$err"), not $(printf %q "$want_err");"
  cmp -s a.tst a.orig && cmp -s b.tst b.orig || problems+=" a test file changed;"
  if [ -n "$problems" ]; then
    echo "FAIL $name:$problems"
    failures=$((failures + 1))
  else
    passes=$((passes + 1))
  fi
}

listing_a=$'T\r\n1.  a\r\n'
listing_b=$'1.  b\r\n'

check "one file" 0 "a.txt$eol" "" -- a.tst
check "two files" 0 "a.txt${eol}b.txt$eol" "" -- a.tst b.tst
check "quiet" 0 "" "" -- -q a.tst b.tst
check "missing file in the middle" 1 "a.txt${eol}b.txt$eol" \
  "tst2txt: none.tst: File not found." -- a.tst none.tst b.tst
check "folder as file" 1 "" "tst2txt: ..: File access denied." -- ..
check "stdout" 0 "$listing_a$listing_b" "" -- -c a.tst b.tst
check "stdout, long option" 0 "$listing_a" "" -- --stdout a.tst
STDIN=$work/stdin.tst
printf 'QuestionLine=in\r\n[End]\r\n' > "$STDIN"
check "standard input with -c" 0 $'1.  in\r\n' "" -- -c -
unset STDIN
check "dash without -c" 2 "" "tst2txt: '-' (standard input) needs -c*--help*" -- -
check "no file" 2 "" "tst2txt: no FILE given*--help*" --
check "unknown short option" 2 "" "*invalid option -- 'x'*--help*" -- -x a.tst
check "unknown long option" 2 "" "*unrecognized option '--nope'*--help*" -- --nope a.tst
help=$("${tst2txt[@]}" --help)
check "help" 0 "${help%$'\r'}$eol" "" -- --help
check "version" 0 "${TST2TXT_VERSION_LINE:?}$eol" "" -- -V
check "double dash takes -c as a file" 1 "" "tst2txt: -c: File not found." -- -- -c

# The listings themselves, and that -c makes no file.
fresh_folder
"${tst2txt[@]}" a.tst b.tst > /dev/null
if cmp -s a.txt <(printf %s "$listing_a") && cmp -s b.txt <(printf %s "$listing_b"); then
  passes=$((passes + 1))
else
  echo "FAIL listings written beside the files"; failures=$((failures + 1))
fi
fresh_folder
"${tst2txt[@]}" -c a.tst > /dev/null
if [ ! -e a.txt ]; then passes=$((passes + 1)); else
  echo "FAIL -c made a file"; failures=$((failures + 1)); fi

# A write failure on standard output is an error, not a silent success.
fresh_folder
if "${tst2txt[@]}" -c a.tst > /dev/full 2>"$work/err"; then
  echo "FAIL -c to a full disk reported success"; failures=$((failures + 1))
elif grep -q "tst2txt: a.tst: $disk_full." "$work/err"; then
  passes=$((passes + 1))
else
  echo "FAIL -c to a full disk: $(cat "$work/err")"; failures=$((failures + 1))
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
