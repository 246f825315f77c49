#!/bin/bash
# The tst2txt command as scripts use it: exit statuses, what goes to
# standard output and standard error, -c and "-". Each case runs in a fresh
# folder and checks that the test files there are unchanged.
#   cli_test.sh [EMULATOR...] PATH/TO/tst2txt
# The Windows build runs under the emulator (Wine) that CMake names.
set -u
tst2txt=("${@:1:$#-1}" "$(realpath "${!#}")")
example=$(realpath "$(dirname "$0")/../examples/quiz.tst")
# What the program prints as text ends its lines as its system does; a
# listing's bytes stay as they are everywhere.
eol=$'\n'
name=tst2txt  # as the program names itself: as it was started
sep=/  # between the folders of a path the program makes
sep_glob=/  # the same in a pattern of check's
windows=no
if [[ ${!#} == *.exe ]]; then
  windows=yes
  sep='\'
  sep_glob='\\'
  eol=$'\r\n'
  name=$(basename "${!#}" .exe)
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
# Runs tst2txt with ARGS (stdin from $STDIN if set) in a fresh folder;
# check_here in the current one, as a case has made it.
check() {
  fresh_folder
  check_here "$@"
}
check_here() {
  local name=$1 want_status=$2 want_out=$3 want_err=$4
  shift 5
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

# pass_if NAME COMMAND...: a pass when COMMAND succeeds.
pass_if() {
  local name=$1
  shift
  if "$@"; then passes=$((passes + 1)); else
    echo "FAIL $name"; failures=$((failures + 1)); fi
}

check "one file" 0 "a.txt$eol" "" -- a.tst
check "two files" 0 "a.txt${eol}b.txt$eol" "" -- a.tst b.tst
check "quiet" 0 "" "" -- -q a.tst b.tst
check "missing file in the middle" 1 "a.txt${eol}b.txt$eol" \
  "$name: none.tst: File not found." -- a.tst none.tst b.tst
check "folder as file" 1 "" "$name: ..: is a folder; -r converts the .tst files in it" -- ..
check "stdout" 0 "$listing_a$listing_b" "" -- -c a.tst b.tst
check "stdout, long option" 0 "$listing_a" "" -- --stdout a.tst
STDIN=$work/stdin.tst
printf 'QuestionLine=in\r\n[End]\r\n' > "$STDIN"
check "standard input with -c" 0 $'1.  in\r\n' "" -- -c -
unset STDIN
check "dash without -c" 2 "" "$name: \"-\" (standard input) needs -c or --check*\"$name --help\"*" -- -
check "no file" 2 "" "$name: no FILE given*\"$name --help\"*" --
check "unknown short option" 2 "" "*invalid option -- \"x\"*--help*" -- -x a.tst
check "unknown long option" 2 "" "*unrecognized option \"--nope\"*--help*" -- --nope a.tst
help=$("${tst2txt[@]}" --help)
check "help" 0 "${help%$'\r'}$eol" "" -- --help
# README.txt, beside the Windows programs, names them as they name
# themselves.
if [ -n "${TST2TXT_README:-}" ] &&
   ! grep -q "A failure prints \"$name: FILE: MESSAGE\"" <(tr '\r\n' '  ' < "$TST2TXT_README" | tr -s ' '); then
  echo "FAIL $TST2TXT_README does not give messages as $name: FILE: MESSAGE"; failures=$((failures + 1))
else passes=$((passes + 1)); fi
# Its example pipes into the pager the system has: Windows has no less.
pager=less
[ "$windows" = yes ] && pager=more
if [[ $help == *"$name -c quiz.tst | $pager"* ]]; then passes=$((passes + 1)); else
  echo "FAIL the help's example of -c does not pipe into $pager"; failures=$((failures + 1)); fi
check "version" 0 "${TST2TXT_VERSION_LINE:?}$eol" "" -- -V
check "double dash takes -c as a file" 1 "" "$name: -c: File not found." -- -- -c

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

# A write failure on standard output is an error, not a silent success,
# said once: every FILE after it would fail alike.
fresh_folder
if "${tst2txt[@]}" -c a.tst b.tst > /dev/full 2>"$work/err"; then
  echo "FAIL -c to a full disk reported success"; failures=$((failures + 1))
elif [ "$(tr -d '\r' < "$work/err")" = "$name: write error: Disk full." ]; then
  passes=$((passes + 1))
else
  echo "FAIL -c to a full disk: $(cat "$work/err")"; failures=$((failures + 1))
fi

# Options as getopt_long takes them: after files, abbreviated, with "=".
check "options after files" 0 "" "" -- a.tst b.tst -q
check "abbreviated long option" 0 "$listing_a" "" -- --std a.tst
check "option missing its argument" 2 "" "$name: option \"--output-dir\" requires an argument*" -- a.tst --output-dir

# Two test files whose listings share a name: the second fails, the
# first's listing is kept.
fresh_folder
cp a.tst a.part1.tst && cp b.tst a.part2.tst
out=$("${tst2txt[@]}" a.part1.tst a.part2.tst 2>"$work/err"; echo "status=$?")
if [[ $out == *status=1 ]] && cmp -s a.txt <(printf %s "$listing_a") &&
   grep -q "$name: a.part2.tst: its listing a.txt was written for a.part1.tst" "$work/err"; then
  passes=$((passes + 1))
else
  echo "FAIL one listing per run: $out $(cat "$work/err")"; failures=$((failures + 1))
fi

# A FILE whose listing would be another FILE of the run would replace it
# before it is read: refused before anything is converted. The other is
# its own listing, refused as such. Both are kept.
fresh_folder
cp a.tst x.tst && printf 'Title=U\r\n' > x.txt && cp x.txt x.orig
check_here "a FILE's listing is another FILE" 1 "b.txt$eol" \
  "$name: x.tst: its listing x.txt would replace x.txt, which this run reads; nothing written
$name: x.txt: I/O error 32. (listing of x.txt)" -- x.tst b.tst x.txt
pass_if "a FILE's listing is another FILE: both kept" cmp -s x.txt x.orig
pass_if "a FILE's listing is another FILE: its test file kept" cmp -s x.tst a.orig
# So is another name of it, a hard link.
fresh_folder
cp a.tst x.tst && printf 'Title=U\r\n' > x.txt && cp x.txt x.orig && ln x.txt y.tst
check_here "a FILE's listing is another name of a FILE" 1 "" \
  "$name: x.tst: its listing x.txt would replace y.tst, which this run reads; nothing written" \
  -- -q x.tst y.tst
pass_if "a FILE's listing is another name of a FILE: kept" cmp -s y.tst x.orig

# A failure of the listing names the listing, and the test file it is for.
fresh_folder
mkdir a.txt
check_here "a folder at the listing's name" 1 "b.txt$eol" \
  "$name: a.txt: File access denied. (listing of a.tst)" -- a.tst b.tst
fresh_folder
mkdir -p src/sub out && cp a.tst src/sub/a.tst && printf x > out/sub
check_here "-r -o where a folder under DIR is a file" 1 "" \
  "$name: out${sep_glob}sub: Invalid filename. (listing of src${sep_glob}sub${sep_glob}a.tst)" \
  -- -q -r -o out src

# Done once, with -c and --check too, however it is met again.
check "-c of a file named twice" 0 "$listing_a" \
  "$name: a.tst: warning: specified more than once" -- -c a.tst a.tst
fresh_folder
mkdir sub && printf 'Title=\r\n' > sub/e.tst
check_here "--check of one tree twice" 0 "" \
  "sub${sep_glob}e.tst:1: note: this title has no text, so it is left out of the listing \[empty-item\]
$name: .${sep_glob}sub${sep_glob}e.tst: warning: specified more than once" -- --check -r sub ".${sep}sub"

# -o: into a folder that exists; a missing one fails every FILE.
fresh_folder
mkdir listings
check_listing_dir() {
  if "${tst2txt[@]}" -q -o listings a.tst b.tst && [ ! -e a.txt ] &&
     cmp -s listings/a.txt <(printf %s "$listing_a") &&
     cmp -s listings/b.txt <(printf %s "$listing_b"); then
    passes=$((passes + 1))
  else
    echo "FAIL -o DIR"; failures=$((failures + 1))
  fi
}
check_listing_dir
# A DIR that is not there is one usage error, before anything is converted.
check "-o to a missing folder" 2 "" "$name: -o none: no such folder
Try \"$name --help\" for more information." -- -o none a.tst b.tst
check "-o to a file" 2 "" "$name: -o a.tst: not a folder*" -- -o a.tst b.tst
check "empty -o" 2 "" "$name: --output-dir (-o) needs a DIR, not an empty one*" -- -o '' a.tst
check "empty --encoding=" 2 "" "$name: --encoding (-e) needs a CHARSET, not an empty one*" -- --encoding= windows-1251 a.tst

# -r: nested folders, .tst in any case, links to folders not followed.
fresh_folder
mkdir -p tree/one/two outside
cp a.tst tree/one/x.TST && cp b.tst tree/one/two/y.tst && cp a.tst outside/z.tst
printf 'not a test file' > tree/one/notes.txt
ln -s ../outside tree/link  # Wine shows it as a reparse point with no tag
want="tree${sep}one${sep}two${sep}y.txt${eol}tree${sep}one${sep}x.txt"
out=$("${tst2txt[@]}" -r tree 2>&1); out=${out%$'\r'}
if [ "$out" = "$want" ] && [ ! -e outside/z.txt ]; then passes=$((passes + 1)); else
  echo "FAIL -r: $(printf %q "$out")"; failures=$((failures + 1)); fi
if "${tst2txt[@]}" -q -r -o flat tree 2>/dev/null; then
  echo "FAIL -r -o to a missing folder succeeded"; failures=$((failures + 1))
else passes=$((passes + 1)); fi
mkdir out
if "${tst2txt[@]}" -q -r -o out tree && cmp -s out/one/two/y.txt <(printf %s "$listing_b") &&
   cmp -s out/one/x.txt <(printf %s "$listing_a"); then passes=$((passes + 1)); else
  echo "FAIL -r -o DIR keeps the relative places"; failures=$((failures + 1)); fi
check "a folder without -r, -c" 1 "" "$name: ..: is a folder; -r converts the .tst files in it" -- -c ..

# Links that make a loop are not followed either, and the walk ends.
fresh_folder
mkdir -p tree/sub
cp a.tst tree/a.tst && cp b.tst tree/sub/b.tst
ln -s .. tree/sub/loop && ln -s ../sub tree/sub/loop2
out=$(timeout 120 "${tst2txt[@]}" -r tree 2>"$work/err"; echo "status=$?")
if [ "$out" = "tree${sep}a.txt${eol}tree${sep}sub${sep}b.txt${eol}status=0" ] && [ ! -s "$work/err" ] &&
   cmp -s tree/sub/b.txt <(printf %s "$listing_b") && cmp -s tree/sub/b.tst b.orig; then
  passes=$((passes + 1))
else
  echo "FAIL -r with loops of links: $(printf %q "$out") $(cat "$work/err")"; failures=$((failures + 1))
fi
# A file deeper than Windows' MAX_PATH (260) is found as any other.
fresh_folder
deep=tree
for i in 1 2 3 4 5; do deep+=/folder-$i-$(printf '%050d' 0); done
mkdir -p "$deep" && cp a.tst "$deep/deep.tst"
out=$("${tst2txt[@]}" -r tree 2>"$work/err"; echo "status=$?")
if [ "$out" = "${deep//\//$sep}${sep}deep.txt${eol}status=0" ] && [ ! -s "$work/err" ] &&
   [ ${#deep} -gt 260 ] && cmp -s "$deep/deep.txt" <(printf %s "$listing_a") &&
   cmp -s "$deep/deep.tst" a.orig; then
  passes=$((passes + 1))
else
  echo "FAIL -r with a deep file: $(printf %q "$out") $(cat "$work/err")"; failures=$((failures + 1))
fi

# The same file named twice, or reached by two walks, is converted once.
fresh_folder
mkdir -p tree/sub && cp a.tst tree/sub/c.tst && cp b.tst tree/d.tst
out=$("${tst2txt[@]}" a.tst a.tst 2>"$work/err"; echo "status=$?")
err=$(tr -d '\r' < "$work/err")
if [ "$out" = "a.txt${eol}status=0" ] &&
   [ "$err" = "$name: a.tst: warning: specified more than once" ] &&
   cmp -s a.txt <(printf %s "$listing_a"); then passes=$((passes + 1)); else
  echo "FAIL a file named twice: $(printf %q "$out") $err"; failures=$((failures + 1)); fi
out=$("${tst2txt[@]}" -q -r tree "tree${sep}sub" 2>"$work/err"; echo "status=$?")
err=$(tr -d '\r' < "$work/err")
if [ "$out" = "status=0" ] && [ "$err" = "$name: tree${sep}sub${sep}c.tst: warning: specified more than once" ] &&
   cmp -s tree/sub/c.txt <(printf %s "$listing_a"); then passes=$((passes + 1)); else
  echo "FAIL overlapping trees: $(printf %q "$out") $err"; failures=$((failures + 1)); fi

# --check: the findings of each file on standard error, no listing; a
# warning fails the run, a note does not.
fresh_folder
mkdir -p tree/sub
printf 'Title=T\r\n[Question]\r\nQuestionLine=a\r\n' > tree/sub/open.tst
printf 'Title=\r\n' > tree/empty.tst
cp a.tst tree/clean.tst
out=$("${tst2txt[@]}" --check -r tree 2>"$work/err"; echo "status=$?")
err=$(tr -d '\r' < "$work/err")
want_err="tree${sep}empty.tst:1: note: this title has no text, so it is left out of the listing [empty-item]
tree${sep}sub${sep}open.tst:3: warning: the question begun here is never closed by [Question] or [End], so it is not in the listing [unclosed-question]"
if [ "$out" = "status=1" ] && [ "$err" = "$want_err" ] &&
   [ -z "$(find tree -name '*.txt')" ]; then passes=$((passes + 1)); else
  echo "FAIL --check -r: $(printf %q "$out") $(printf %q "$err")"; failures=$((failures + 1)); fi
check "--check of a clean file" 0 "" "" -- --check a.tst b.tst
check "--check with -c" 2 "" "$name: --check writes no listing, so -c and -o have nothing to do*" -- --check -c a.tst

# -e: the listing in UTF-8, the same text as the bytes' listing.
fresh_folder
cp "$example" quiz.tst
"${tst2txt[@]}" -q quiz.tst && mv quiz.txt bytes.txt
if "${tst2txt[@]}" -q -e windows-1251 quiz.tst &&
   cmp -s quiz.txt <(iconv -f WINDOWS-1251 -t UTF-8 bytes.txt) &&
   grep -q "Географія України" quiz.txt &&
   "${tst2txt[@]}" -c --encoding=windows-1251 quiz.tst | cmp -s - quiz.txt &&
   cmp -s quiz.tst "$example"; then
  passes=$((passes + 1))
else
  echo "FAIL -e windows-1251 on the example"; failures=$((failures + 1))
fi
check "unknown charset" 2 "" "$name: unknown charset \"no-such-charset\"*\"$name --help\"*" -- -e no-such-charset a.tst
check "unknown charset, quoted" 2 "" "$name: unknown charset 'bad'\$'\\\\n''cs'"$'\n'"Try \"$name --help\"*" -- -e $'bad\ncs' a.tst
# The same charsets by the same names on every system, refused alike, and
# a byte that the charset does not define is U+FFFD ("\xd0" is no "P").
STDIN=$work/stdin.tst
printf 'Title=\xc3\xe5\xee\xe3\xf0\xe0\xf4\xb3\xff\r\n' > "$STDIN"
fffd=$'\xef\xbf\xbd'
check "-e ascii" 0 "$fffd$fffd$fffd$fffd$fffd$fffd$fffd$fffd$fffd"$'\r\n' \
  "$name: -: bytes that are not ascii were written as U+FFFD" -- -c -e ascii -
printf 'Title=Caf\xe9\r\n' > "$STDIN"
check "-e latin1" 0 $'Café\r\n' "" -- -c -e latin1 -
unset STDIN
check "-e shift_jis" 2 "" "$name: charset \"shift_jis\" not supported: the conversion works on single bytes*" -- -e shift_jis a.tst
check "-e UTF-16" 2 "" "$name: charset \"UTF-16\" not supported: its ASCII characters are not one byte each*" -- -e UTF-16 a.tst
fresh_folder
printf 'QuestionLine=\xff ok\r\n[End]\r\n' > bad.tst
out=$("${tst2txt[@]}" -c -e utf-8 bad.tst 2>"$work/err" | od -An -tx1 | tr -d ' \n')
if [ "$out" = "312e2020efbfbd206f6b0d0a" ] &&
   [ "$(tr -d '\r' < "$work/err")" = "$name: bad.tst: bytes that are not utf-8 were written as U+FFFD" ]; then
  passes=$((passes + 1))
else
  echo "FAIL -e utf-8 with a stray byte: $out $(cat "$work/err")"; failures=$((failures + 1))
fi

# A run stopped halfway (Ctrl-C, a kill, a hang-up) leaves the listing
# that was there as it was, and nothing beside it; with no listing there,
# none is left, whole or cut. The test file is a FIFO, so the run is
# surely halfway once all of it but the pipe's buffer is read and the new
# listing's file shows: the new listing is being written (more than its
# buffer of it) and the rest is still to come. On Linux that file has no
# name until the end, so nothing shows beside the listing even then, and
# even SIGKILL leaves nothing; the run is seen to hold it open. Started
# with the signals' default actions, as a shell gives background jobs
# SIGINT ignored; standard output into a file, so that Wine's own process
# takes the signal (Ctrl-C on Windows).
#   check_stopped_halfway "SIGNAL old|none"...
check_stopped_halfway() {
  local case signal want during status i
  ulimit -c 0  # SIGQUIT's core file would be one more file beside
  for case in "$@"; do
    signal=${case% *}
    fresh_folder
    if [ "${case#* }" = old ]; then
      printf 'old listing\r\n' > big.txt && cp big.txt big.orig
      want="a.orig a.tst b.orig b.tst big.orig big.tst big.txt "
    else
      want="a.orig a.tst b.orig b.tst big.tst "
    fi
    mkfifo big.tst
    env --default-signal=INT,TERM,HUP,QUIT "${tst2txt[@]}" big.tst >"$work/out" 2>"$work/err" &
    local pid=$!
    # Opened for reading too, so that a look at the FIFO that opens and
    # closes it (Windows learns a file's identity so, under Wine) cannot
    # end the writing with SIGPIPE.
    exec 3<>big.tst
    # Bounded in time: a program that ends without reading (Wine failing
    # to start it) would leave the write blocked on the full FIFO.
    for ((i = 0; i < 20000; i++)); do printf 'QuestionLine=question %d\r\n[End]\r\n' "$i"; done >"$work/big.in"
    timeout 120 cat "$work/big.in" >&3 || echo "note: the run read not all of big.tst" >&2
    for ((i = 0; i < 200; i++)); do
      if [ "$windows" = yes ]; then
        [ "${case#* }" = none ] || [ "$(ls -A | tr '\n' ' ')" != "$want" ] && break
      else
        ls -l "/proc/$pid/fd" 2>/dev/null | grep -q " $PWD/#[0-9]* (deleted)\$" && break
      fi
      sleep 0.05
    done
    during=$(ls -A | tr '\n' ' ')
    kill -s "$signal" "$pid"
    wait "$pid"
    status=$?
    exec 3>&-
    # Wine ends a process on Ctrl-C with its own status.
    if { [ "$windows" = yes ] || [ "$status" = $((128 + $(kill -l "$signal"))) ]; } &&
       [ "$(ls -A | tr '\n' ' ')" = "$want" ] && [ ! -s "$work/out" ] &&
       { [ "$windows" = no ] || [ "$want" != "$during" ] || [ "${case#* }" = none ]; } &&
       { [ "$windows" = yes ] || { [ "$want" = "$during" ] && [ "$i" -lt 200 ]; }; } &&
       { [ "${case#* }" = none ] || cmp -s big.txt big.orig; }; then
      passes=$((passes + 1))
    else
      echo "FAIL SIG$signal halfway, $case: status $status, during: $during; after: $(ls -A | tr '\n' ' ')"
      failures=$((failures + 1))
    fi
  done
}

# A reader that goes away ends the run quietly, with SIGPIPE ignored too
# (some shells and CI runners leave it so), and on Windows, which has
# none: none.tst after it is never tried. Windows gives one of three codes
# for it, by the moment the reader ends. Wine's streams go straight to the
# pipe (scripts/wine-run).
export TST2TXT_WINE_STREAMS=direct
fresh_folder
for ((i = 0; i < 20000; i++)); do printf 'QuestionLine=question %d\r\n[End]\r\n' "$i"; done > big.tst
status=$( (trap '' PIPE; "${tst2txt[@]}" -c big.tst a.tst none.tst 2>"$work/err" | head -c 10 > /dev/null
           echo "${PIPESTATUS[0]}") )
if [ "$status" = 1 ] && [ ! -s "$work/err" ]; then passes=$((passes + 1)); else
  echo "FAIL -c into a reader gone away: status $status, $(cat "$work/err")"; failures=$((failures + 1)); fi
# The paths printed into a pipe whose reader has gone already: the run ends
# after the first listing.
fresh_folder
mkfifo "$work/pipe"
exec 3<>"$work/pipe" 4>"$work/pipe" 3<&-
(trap '' PIPE; "${tst2txt[@]}" a.tst b.tst none.tst >&4 2>"$work/err")
status=$?
exec 4>&-
rm "$work/pipe"
if [ "$status" = 1 ] && [ ! -s "$work/err" ] && [ -e a.txt ] && [ ! -e b.txt ]; then
  passes=$((passes + 1))
else
  echo "FAIL paths printed to no reader: status $status, $(ls | tr '\n' ' ') $(cat "$work/err")"
  failures=$((failures + 1))
fi
unset TST2TXT_WINE_STREAMS

# A closed standard output is a write error, and no file the program
# opens takes its descriptor (the test file would be its own output).
check_closed() {  # NAME EXPECTED_STDERR ARGS...
  local name=$1 want_err=$2
  shift 2
  fresh_folder
  "${tst2txt[@]}" "$@" >&- 2>"$work/err"
  local status=$?
  if [ "$status" = 1 ] && [ "$(tr -d '\r' < "$work/err")" = "$want_err" ] &&
     cmp -s a.tst a.orig; then passes=$((passes + 1)); else
    echo "FAIL $name: status $status, $(cat "$work/err")"; failures=$((failures + 1)); fi
}
# EBADF is code 6 as docs/errors.md has it, and Windows' invalid handle is
# 6 too; -c says it once.
check_closed "closed standard output" "$name: write error: File not open." a.tst
check_closed "closed standard output, -c" "$name: write error: File not open." -c a.tst b.tst

if [ "$windows" = no ]; then
  check_stopped_halfway "INT old" "TERM old" "HUP old" "QUIT old" "KILL old" \
    "TERM none" "KILL none"

  # A listing open to its owner alone is never replaced by a file that
  # others could open meanwhile, not even for a moment: the run is
  # stopped (strace's SIGSTOP) after each call that could make or name
  # a file or set its owner or mode, and every file beside the test file
  # is looked at then.
  check_never_more_open() {  # NAME
    local tracer pid state stops=0 open="" f mode
    # LeakSanitizer (the asan build) cannot run under a tracer.
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
      strace -f -qq -o /dev/null -e trace=openat,linkat,renameat,fchmod,fchown,fsetxattr \
        -e inject=openat,linkat,renameat,fchmod,fchown,fsetxattr:signal=SIGSTOP \
        "${tst2txt[@]}" a.tst > "$work/out" 2> "$work/err" &
    tracer=$!
    while kill -0 "$tracer" 2>/dev/null; do
      pid=$(pgrep -P "$tracer") || continue
      state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)
      [ "$state" = t ] || [ "$state" = T ] || continue
      stops=$((stops + 1))
      for f in .[!.]* *; do
        [ -e "$f" ] && [ "$f" != a.tst ] && [ "$f" != a.orig ] && [ "$f" != b.tst ] &&
          [ "$f" != b.orig ] || continue
        mode=$(stat -c %a "$f")
        [ $((8#$mode & 077)) = 0 ] || open+=" $f:$mode"
      done
      kill -CONT "$pid"
    done
    wait "$tracer"
    status=$?
    if [ "$status" = 0 ] && [ -z "$open" ] && [ "$stops" -gt 0 ] &&
       [ "$(stat -c %a a.txt)" = 600 ] && cmp -s a.txt <(printf %s "$listing_a") &&
       [ "$(ls -A | tr '\n' ' ')" = "a.orig a.tst a.txt b.orig b.tst " ] && cmp -s a.tst a.orig; then
      passes=$((passes + 1))
    else
      echo "FAIL $1: never more open than the old listing: status $status, $stops stops, open:$open $(cat "$work/err")"
      failures=$((failures + 1))
    fi
  }
  fresh_folder
  printf 'old listing\r\n' > a.txt && chmod 600 a.txt
  check_never_more_open "a listing of mode 600 replaced"

  # A folder swapped for a link while the run holds: a listing beside its
  # test file goes into the folder where the test file was opened, never
  # where the link leads; under -r the folders below the one given are
  # never followed as links, not even when one becomes a link after the
  # walk. The run is held by a FIFO: the test file itself (a FILE), or a
  # FILE converted before the walk's files; `elsewhere` holds a test file
  # and a listing of the same names, which must stay as they are.
  check_folder_swapped() {  # NAME WANT_STATUS WANT_ERR ARGS...
    local what=$1 want_status=$2 want_err=$3 status
    shift 3
    fresh_folder
    mkdir -p tree/sub elsewhere out
    printf 'QuestionLine=elsewhere\r\n[End]\r\n' > elsewhere/x.tst
    printf 'not yours\r\n' > elsewhere/x.txt
    cp -p elsewhere/x.tst elsewhere/x.tst.orig && cp -p elsewhere/x.txt elsewhere/x.txt.orig
    if [ "$1" = -r ]; then
      cp a.tst tree/sub/x.tst && mkfifo hold.tst
    else
      mkfifo tree/sub/x.tst && ln -s tree/sub/x.tst hold.tst
    fi
    "${tst2txt[@]}" "$@" > "$work/out" 2> "$work/err" &
    local pid=$!
    exec 3> hold.tst  # returns once the run has opened it
    mv tree/sub tree/moved && ln -s "$PWD/elsewhere" tree/sub
    printf 'Title=T\r\nQuestionLine=a\r\n[End]\r\n' >&3
    exec 3>&-
    wait "$pid"
    status=$?
    if [ "$status" = "$want_status" ] && [[ "$(cat "$work/err")" == $want_err ]] &&
       cmp -s elsewhere/x.txt elsewhere/x.txt.orig && cmp -s elsewhere/x.tst elsewhere/x.tst.orig &&
       [ "$(ls elsewhere | tr '\n' ' ')" = "x.tst x.tst.orig x.txt x.txt.orig " ] &&
       { [ "$1" = -r ] || cmp -s tree/moved/x.txt <(printf %s "$listing_a"); } &&
       [ ! -e out/sub/x.txt ] && [ ! -e elsewhere/sub ]; then
      passes=$((passes + 1))
    else
      echo "FAIL $what: status $status, $(cat "$work/err"); elsewhere: $(ls elsewhere | tr '\n' ' ')"
      failures=$((failures + 1))
    fi
  }
  check_folder_swapped "a FILE's folder swapped for a link" 0 "" tree/sub/x.tst
  check_folder_swapped "a folder of -r swapped for a link" 1 \
    "$name: tree/sub/x.tst: File access denied." -r hold.tst tree
  check_folder_swapped "a folder of -r -o swapped for a link" 1 \
    "$name: tree/sub/x.tst: File access denied." -r -o out hold.tst tree

  # -r converts every file however deep, its path far longer than the
  # system's limit for a path (PATH_MAX), into the tree or under -o DIR.
  fresh_folder
  mkdir tree out
  deep=tree
  for ((i = 0; i < 300; i++)); do deep+=/level-$i-$(printf '%010d' 0); done
  (cd tree && IFS=/ && for part in ${deep#tree/}; do mkdir "$part" && cd "$part" || exit 1; done
   cp "$work/case/a.tst" deep.tst)
  # What the file at a path of any length holds, each folder entered in turn.
  read_deep() {
    python3 -c 'import os, sys
*folders, name = sys.argv[1].split("/")
fd = os.open(".", os.O_RDONLY)
for folder in folders:
    fd = os.open(folder, os.O_RDONLY, dir_fd=fd)
sys.stdout.buffer.write(os.read(os.open(name, os.O_RDONLY, dir_fd=fd), 1 << 16))' "$1"
  }
  for args in "-r tree" "-r -o out tree"; do
    # shellcheck disable=SC2086  # the words are the arguments
    out=$("${tst2txt[@]}" $args 2>"$work/err"; echo "status=$?")
    listing=$deep/deep.txt
    [ "${args#*-o}" != "$args" ] && listing=out/${deep#tree/}/deep.txt
    if [ "$out" = "$listing${eol}status=0" ] && [ ! -s "$work/err" ] && [ ${#deep} -gt 4096 ] &&
       [ "$(read_deep "$listing")" = "$(printf %s "$listing_a")" ] &&
       [ "$(read_deep "$deep/deep.tst")" = "$(cat a.orig)" ]; then
      passes=$((passes + 1))
    else
      echo "FAIL $args deeper than PATH_MAX: $(printf %q "${out:0:80}")... $(head -c 300 "$work/err")"
      failures=$((failures + 1))
    fi
  done

  # A listing beyond the file size limit (ulimit -f) fails as a full disk
  # does, rather than stop the run: the old listing is kept, nothing is
  # left beside it, and the next file is converted.
  for case in old none; do
    fresh_folder
    for ((i = 0; i < 20000; i++)); do printf 'QuestionLine=question %d\r\n[End]\r\n' "$i"; done > big.tst
    cp big.tst big.orig.tst
    want="a.orig a.tst a.txt b.orig b.tst big.orig.tst big.tst "
    if [ "$case" = old ]; then
      printf 'old listing\r\n' > big.txt && cp big.txt big.orig
      want="a.orig a.tst a.txt b.orig b.tst big.orig big.orig.tst big.tst big.txt "
    fi
    (ulimit -f 100; "${tst2txt[@]}" big.tst a.tst > "$work/out" 2> "$work/err")
    status=$?
    if [ "$status" = 1 ] && [ "$(ls -A | tr '\n' ' ')" = "$want" ] &&
       [ "$(cat "$work/err")" = "$name: big.txt: File too large. (listing of big.tst)" ] &&
       [ "$(cat "$work/out")" = a.txt ] && cmp -s big.tst big.orig.tst &&
       { [ "$case" = none ] || cmp -s big.txt big.orig; }; then
      passes=$((passes + 1))
    else
      echo "FAIL a listing beyond ulimit -f, $case: status $status, $(ls -A | tr '\n' ' ') $(cat "$work/err")"
      failures=$((failures + 1))
    fi
  done

  # A finding quotes a line in the locale's charset: under UTF-8 its valid
  # UTF-8 as text, the rest as \xNN; under C, every byte past ASCII.
  quote_cases=(
    C.UTF-8 '"[question] Квіз\xFF"'
    C '"[question] \xD0\x9A\xD0\xB2\xD1\x96\xD0\xB7\xFF"'
  )
  for ((i = 0; i < ${#quote_cases[@]}; i += 2)); do
    fresh_folder
    printf '[question] Квіз\xff\r\n' > q.tst
    err=$(LC_ALL=${quote_cases[i]} "${tst2txt[@]}" --check q.tst 2>&1)
    if [[ $err == "q.tst:1: warning: ${quote_cases[i + 1]} is ignored:"* ]]; then
      passes=$((passes + 1))
    else
      echo "FAIL a quote under ${quote_cases[i]}: $(printf %q "$err")"
      failures=$((failures + 1))
    fi
  done

  # With -e, a quote is decoded into the locale's charset, the one the
  # translated text is in: "Гео «" from Windows-1251, and 0x98, which it
  # leaves undefined. What the locale's charset lacks is \xNN of the test
  # file's bytes. A locale that this machine lacks (scripts/setup makes
  # them) is passed over, and said so.
  decoded_cases=(
    uk_UA.KOI8-U 'title=\xE7\xC5\xCF \\xAB\\x98'
    uk_UA.CP1251 'title=\xC3\xE5\xEE \xAB\\x98'
    C 'title=\\xC3\\xE5\\xEE \\xAB\\x98'
  )
  for ((i = 0; i < ${#decoded_cases[@]}; i += 2)); do
    locale=${decoded_cases[i]}
    if [[ $locale != C ]] && ! locale -a | grep -qix "${locale%%.*}\.$(tr -d - <<<"${locale#*.}")"; then
      echo "SKIP a decoded quote under $locale: no such locale here"
      continue
    fi
    fresh_folder
    printf 'title=\xc3\xe5\xee \xab\x98\r\n' > w.tst
    cp w.tst w.orig
    LC_ALL=$locale LANGUAGE=en "${tst2txt[@]}" --check -e windows-1251 w.tst 2>"$work/err"
    printf -v want 'w.tst:1: warning: "%b" is ignored:' "${decoded_cases[i + 1]}"
    if [[ $(head -c ${#want} "$work/err") == "$want" ]] && cmp -s w.tst w.orig; then
      passes=$((passes + 1))
    else
      echo "FAIL a decoded quote under $locale: $(od -c "$work/err" | head -4)"
      failures=$((failures + 1))
    fi
  done

  # What is printed must not be lost silently.
  for args in "a.tst" "--help" "--version"; do
    fresh_folder
    if "${tst2txt[@]}" $args > /dev/full 2>"$work/err"; then
      echo "FAIL $args to a full disk reported success"; failures=$((failures + 1))
    elif grep -q "^$name: write error: Disk full.$" "$work/err"; then
      passes=$((passes + 1))
    else
      echo "FAIL $args to a full disk: $(cat "$work/err")"; failures=$((failures + 1))
    fi
  done
  fresh_folder
  "${tst2txt[@]}" -c - <&- 2>"$work/err"
  status=$?
  if [ "$status" = 1 ] && [ "$(cat "$work/err")" = "$name: -: File not open." ]; then
    passes=$((passes + 1))
  else
    echo "FAIL closed standard input: status $status, $(cat "$work/err")"; failures=$((failures + 1))
  fi

  # Two spellings of one place that are different files: x/.. is not "."
  # when x is a link. Both are converted.
  fresh_folder
  mkdir -p other/deep && cp b.tst other/a.tst && ln -s other/deep x
  out=$("${tst2txt[@]}" a.tst x/../a.tst 2>"$work/err"; echo "status=$?")
  if [ "$out" = "a.txt${eol}x/../a.txt${eol}status=0" ] && [ ! -s "$work/err" ] &&
     cmp -s other/a.txt <(printf %s "$listing_b"); then passes=$((passes + 1)); else
    echo "FAIL a link in a second spelling: $(printf %q "$out") $(cat "$work/err")"; failures=$((failures + 1)); fi

  # Through a link, one listing is still one place, and one test file
  # one file.
  fresh_folder
  cp a.tst a.part1.tst && cp b.tst a.part2.tst && ln -s . link
  check_here "one listing per run through a link" 1 "a.txt$eol" \
    "$name: link/a.part2.tst: its listing link/a.txt was written for a.part1.tst in this run; kept that one" \
    -- a.part1.tst link/a.part2.tst
  pass_if "one listing per run through a link: the first kept" \
    cmp -s a.txt <(printf %s "$listing_a")
  check_here "a file named through a link" 0 "a.txt$eol" \
    "$name: link/a.tst: warning: specified more than once" -- a.tst link/a.tst
  check_here "a FILE's listing through a link" 1 "" \
    "$name: a.tst: its listing a.txt would replace link/a.txt, which this run reads; nothing written*" \
    -- -q a.tst link/a.txt
  pass_if "a FILE's listing through a link: kept" cmp -s a.txt <(printf %s "$listing_a")

  # `tst2txt a.tst > a.txt`: the printed path would overwrite the listing.
  fresh_folder
  "${tst2txt[@]}" a.tst > a.txt 2>"$work/err"
  status=$?
  if [ "$status" = 1 ] && [ ! -s a.txt ] && cmp -s a.tst a.orig &&
     grep -q "^$name: a.tst: standard output is its listing a.txt; nothing written" "$work/err"; then
    passes=$((passes + 1))
  else
    echo "FAIL standard output into the listing: status $status, $(od -c a.txt | head -3) $(cat "$work/err")"
    failures=$((failures + 1))
  fi
  printf 'kept\n' > a.txt
  "${tst2txt[@]}" a.tst >> a.txt 2>"$work/err"
  status=$?
  if [ "$status" = 1 ] && [ "$(cat a.txt)" = kept ] && cmp -s a.tst a.orig; then
    passes=$((passes + 1))
  else
    echo "FAIL standard output appending to the listing: status $status, $(od -c a.txt | head -3)"
    failures=$((failures + 1))
  fi
  fresh_folder
  if ! "${tst2txt[@]}" -q a.tst > a.txt 2>/dev/null && [ ! -s a.txt ]; then
    passes=$((passes + 1))
  else
    echo "FAIL -q with standard output into the listing"; failures=$((failures + 1))
  fi

  # Standard output into a test file of the run, appended or written over
  # its start: the run writes nothing at all, in any mode, and the test
  # files stay as they were.
  check_output_into_test_file() {  # HOW ARGS...
    local how=$1 shown=b.tst status
    shift
    [ "$1" = -r ] && shown=./b.tst
    fresh_folder
    case $how in
      append) "${tst2txt[@]}" "$@" >> b.tst 2>"$work/err" ;;
      over) "${tst2txt[@]}" "$@" 1<> b.tst 2>"$work/err" ;;
    esac
    status=$?
    if [ "$status" = 1 ] && cmp -s b.tst b.orig && cmp -s a.tst a.orig &&
       [ ! -e a.txt ] && [ ! -e b.txt ] &&
       [ "$(cat "$work/err")" = "$name: $shown: standard output writes into this test file; the run writes nothing" ]; then
      passes=$((passes + 1))
    else
      echo "FAIL standard output into a test file, $how $*: status $status, $(ls | tr '\n' ' ') $(cat "$work/err")"
      failures=$((failures + 1))
    fi
  }
  for args in "a.tst b.tst" "-q a.tst b.tst" "-c a.tst b.tst" "--check a.tst b.tst" "-r ."; do
    # shellcheck disable=SC2086  # the words are the arguments
    check_output_into_test_file append $args
    # shellcheck disable=SC2086
    check_output_into_test_file over $args
  done

  # A symbolic link at the listing's name is not written through, and a
  # link to the test file itself is the same-file case.
  fresh_folder
  printf 'precious\n' > precious && ln -s precious a.txt && ln -s b.tst b.txt
  "${tst2txt[@]}" a.tst b.tst 2>"$work/err"
  status=$?
  if [ "$status" = 1 ] && [ "$(cat precious)" = precious ] && [ -L a.txt ] && [ -L b.txt ] &&
     cmp -s b.tst b.orig &&
     [ "$(cat "$work/err")" = "$name: a.txt: File access denied. (listing of a.tst)
$name: b.txt: I/O error 32. (listing of b.tst)" ]; then
    passes=$((passes + 1))
  else
    echo "FAIL symbolic links at the listing's name: status $status, $(cat "$work/err")"
    failures=$((failures + 1))
  fi

  # A newline in a name would split the printed line: shown quoted.
  fresh_folder
  cp a.tst $'n\nl.tst'
  out=$("${tst2txt[@]}" $'n\nl.tst' none$'\n'.tst 2>"$work/err")
  if [ "$out" = "'n'\$'\\n''l.txt'" ] &&
     [ "$(cat "$work/err")" = "$name: 'none'\$'\\n''.tst': File not found." ] &&
     cmp -s $'n\nl.txt' <(printf %s "$listing_a"); then passes=$((passes + 1)); else
    echo "FAIL a newline in a name: $(printf %q "$out") $(cat "$work/err")"; failures=$((failures + 1)); fi

  # A reader that goes away ends the run quietly.
  fresh_folder
  "${tst2txt[@]}" --help 2>"$work/err" | true
  if [ ! -s "$work/err" ]; then passes=$((passes + 1)); else
    echo "FAIL broken pipe: $(cat "$work/err")"; failures=$((failures + 1)); fi

  # A FIFO at the listing's name fails at once, never hangs.
  fresh_folder
  mkfifo a.txt
  check_fifo_listing() {
    timeout 10 "${tst2txt[@]}" a.tst 2>"$work/err"
    local status=$?
    if [ "$status" = 1 ] && [ -p a.txt ] &&
       [ "$(cat "$work/err")" = "$name: a.txt: File access denied. (listing of a.tst)" ]; then
      passes=$((passes + 1))
    else
      echo "FAIL FIFO as the listing: status $status, $(cat "$work/err")"; failures=$((failures + 1))
    fi
  }
  check_fifo_listing
  # A FIFO as the test file is read as cat reads it, its writer coming late.
  fresh_folder
  mkfifo p.tst
  (sleep 0.5; printf 'QuestionLine=late\r\n[End]\r\n' > p.tst) &
  if timeout 10 "${tst2txt[@]}" -q p.tst && cmp -s p.txt <(printf '1.  late\r\n'); then
    passes=$((passes + 1))
  else
    echo "FAIL FIFO with a late writer"; failures=$((failures + 1))
  fi
  wait
  # -c appending to its own input would read it back forever.
  fresh_folder
  "${tst2txt[@]}" -c a.tst >> a.tst 2>"$work/err"
  status=$?
  if [ "$status" = 1 ] && cmp -s a.tst a.orig && grep -q "$name: a.tst: standard output writes into this test file" "$work/err"; then
    passes=$((passes + 1))
  else
    echo "FAIL -c into its own input: status $status, $(cat "$work/err")"; failures=$((failures + 1))
  fi

  # Two runs at once into one listing: each run's listing is whole, and the
  # one that ends last is kept, never a mix of the two.
  fresh_folder
  mkdir one two out
  for ((i = 0; i < 20000; i++)); do printf 'QuestionLine=one %d\r\n[End]\r\n' "$i"; done > one/q.tst
  sed 's/one/two/' one/q.tst > two/q.tst
  "${tst2txt[@]}" -q -o out one/q.tst && mv out/q.txt one.txt
  "${tst2txt[@]}" -q -o out two/q.tst && mv out/q.txt two.txt
  mixed=0
  for ((i = 0; i < 10; i++)); do
    "${tst2txt[@]}" -q -o out one/q.tst & "${tst2txt[@]}" -q -o out two/q.tst
    wait $! || mixed=1
    cmp -s out/q.txt one.txt || cmp -s out/q.txt two.txt || mixed=1
  done
  if [ "$mixed" = 0 ] && [ "$(ls out)" = q.txt ]; then passes=$((passes + 1)); else
    echo "FAIL two runs at once into one listing: $(ls out | tr '\n' ' ')"; failures=$((failures + 1)); fi

  # Another program acts on the listing while the run writes it: what is
  # left at the name is the run's whole listing or the other program's
  # file, never a mix, and no more open than that file. A FIFO holds the
  # run once it has compared or written the listing of the first part,
  # which is more than its buffers and the pipe's hold. OLD says whether
  # the first part's listing is there from the start (old) or not (none);
  # CHANGE is the other program's command, MORE the rest of the test file.
  check_other_program() {  # NAME OLD CHANGE MORE WANT_STATUS WANT_ERR
    local what=$1 old=$2 change=$3 more=$4 want_status=$5 want_err=$6 status
    fresh_folder
    awk 'BEGIN { for (i = 0; i < 60000; i++) printf "QuestionLine=q %d\r\n[End]\r\n", i }' > "$work/part.tst"
    { cat "$work/part.tst"; printf %s "$more"; } > "$work/whole.tst"
    "${tst2txt[@]}" -c "$work/whole.tst" > "$work/whole.txt"
    [ "$old" = none ] || "${tst2txt[@]}" -c "$work/part.tst" > big.txt
    mkfifo big.tst
    "${tst2txt[@]}" -q big.tst > "$work/out" 2> "$work/err" &
    local pid=$!
    exec 3> big.tst
    cat "$work/part.tst" >&3
    eval "$change"
    cp -p big.txt "$work/changed.txt"
    printf %s "$more" >&3
    exec 3>&-
    wait "$pid"
    status=$?
    if [ "$status" = "$want_status" ] && [ "$(cat "$work/err")" = "$want_err" ] &&
       [ "$(stat -c %a big.txt)" = "$(stat -c %a "$work/changed.txt")" ] &&
       [ "$(ls -A | tr '\n' ' ')" = "a.orig a.tst b.orig b.tst big.tst big.txt " ] &&
       { { [ "$status" = 0 ] && cmp -s big.txt "$work/whole.txt"; } ||
         { [ "$status" = 1 ] && cmp -s big.txt "$work/changed.txt"; }; }; then
      passes=$((passes + 1))
    else
      echo "FAIL $what: status $status, $(cat "$work/err"); $(stat -c %a big.txt); $(ls -A | tr '\n' ' ')"
      failures=$((failures + 1))
    fi
  }
  check_other_program "the old listing changed where it was compared" old \
    'printf X | dd of=big.txt bs=1 count=1 conv=notrunc status=none' $'QuestionLine=more\r\n[End]\r\n' \
    1 "$name: big.txt: File changed while being read. (listing of big.tst)"
  check_other_program "a read-only file put at a new listing's name" none \
    "printf 'theirs\r\n' > big.txt && chmod 444 big.txt" "" \
    1 "$name: big.txt: File access denied. (listing of big.tst)"
  check_other_program "a private file put at a new listing's name" none \
    "printf 'theirs\r\n' > big.txt && chmod 600 big.txt" "" 0 ""

  # -r -o DIR makes its folders under DIR without following a link there:
  # in a shared DIR anyone could plant one, pointing anywhere.
  fresh_folder
  mkdir -p src/sub shared victim && cp a.tst src/sub/notes.tst && cp b.tst src/top.tst
  ln -s ../victim shared/sub
  "${tst2txt[@]}" -q -r -o shared src 2>"$work/err"
  status=$?
  if [ "$status" = 1 ] && [ -z "$(ls -A victim)" ] && [ -L shared/sub ] &&
     cmp -s shared/top.txt <(printf %s "$listing_b") &&
     [ "$(cat "$work/err")" = "$name: shared/sub: File access denied. (listing of src/sub/notes.tst)" ]; then
    passes=$((passes + 1))
  else
    echo "FAIL a link planted under -o DIR: status $status, $(ls -A victim), $(cat "$work/err")"
    failures=$((failures + 1))
  fi
fi

if [ "$windows" = yes ]; then
  check_stopped_halfway "INT old" "INT none" "TERM old" "HUP old" "KILL old" "KILL none"

  # The test file's folder swapped for a link to another folder while the
  # test file is read: a FIFO holds the run once all of it but the pipe's
  # buffer is read, and the new listing is being written. The listing goes
  # nowhere through the link, the file there is kept, and nothing is left
  # beside it. Wine deletes a file marked for deletion by the path it was
  # made at, which now leads through the link: the new file made in the
  # folder moved away stays there, where Windows, which deletes the file
  # itself, leaves nothing.
  fresh_folder
  mkdir -p tree/sub victim
  printf 'victim\r\n' > victim/x.txt
  mkfifo tree/sub/x.tst
  "${tst2txt[@]}" "tree${sep}sub${sep}x.tst" >"$work/out" 2>"$work/err" &
  pid=$!
  exec 3<>tree/sub/x.tst
  for ((i = 0; i < 20000; i++)); do printf 'QuestionLine=question %d\r\n[End]\r\n' "$i"; done >&3
  mv tree/sub tree/moved
  ln -s ../victim tree/sub
  exec 3>&-
  wait "$pid"
  status=$?
  if [ "$status" = 1 ] && [ "$(cat victim/x.txt)" = $'victim\r' ] &&
     [ "$(ls -A victim | tr '\n' ' ')" = "x.txt " ] &&
     [[ "$(ls -A tree/moved | tr '\n' ' ')" =~ ^(\.tst2txt-[0-9]+-0\.tmp )?x\.tst\ $ ]] &&
     [ "$(tr -d '\r' < "$work/err")" = "$name: tree${sep}sub${sep}x.txt: File access denied. (listing of tree${sep}sub${sep}x.tst)" ]; then
    passes=$((passes + 1))
  else
    echo "FAIL a folder swapped for a link during the run: status $status, victim: $(ls -A victim | tr '\n' ' '), moved: $(ls -A tree/moved | tr '\n' ' '), $(cat "$work/err")"
    failures=$((failures + 1))
  fi

  # cmd.exe leaves wildcards to the program.
  check "wildcard" 0 "a.txt${eol}b.txt$eol" "" -- '*.tst'
  check "single-character wildcard" 0 "b.txt$eol" "" -- 'b.ts?' 
  check "wildcard matching nothing" 1 "a.txt$eol" "$name: none*.tst: File not found." -- 'none*.tst' a.tst
  # Only long names match: the system's search matches 8.3 short names
  # too, and "*.tst" would find these by QUIZ~1.TST, OLD~1.TST, A~1.TST.
  for other in 'quiz.tst~' old.tstbak a.tstx; do
    fresh_folder
    cp a.tst "$other"
    out=$("${tst2txt[@]}" '*.tst' 2>&1; echo "status=$?")
    if [ "$out" = "a.txt${eol}b.txt${eol}status=0" ] && cmp -s "$other" a.orig &&
       [ "$(ls)" = "$(printf '%s\n' a.orig a.tst a.txt b.orig b.tst b.txt "$other" | sort)" ]; then
      passes=$((passes + 1))
    else
      echo "FAIL '*.tst' beside $other: $(printf %q "$out"); $(ls | tr '\n' ' ')"; failures=$((failures + 1))
    fi
  done
  check "question mark and slash asks for help" 0 "${help%$'\r'}$eol" "" -- '/?'
  # A device's name in any folder is refused before it is opened, as the
  # error table says: CON had failed as "invalid handle" with no console.
  for device in CON NUL COM1 sub/LPT1; do
    check "$device as the test file" 1 "" "$name: $device: File access denied." -- "$device"
  done

  # Names ignore case here: A.part2.tst's listing A.txt is a.txt, and
  # QUIZ.TST and Z:\...\Quiz.Tst are quiz.tst.
  fresh_folder
  cp a.tst a.part1.tst && cp b.tst A.part2.tst
  check_here "one listing per run, names in any case" 1 "a.txt$eol" \
    "$name: A.part2.tst: its listing A.txt was written for a.part1.tst in this run; kept that one" \
    -- a.part1.tst A.part2.tst
  pass_if "one listing per run, names in any case: the first kept" \
    cmp -s a.txt <(printf %s "$listing_a")
  fresh_folder
  cp a.tst quiz.tst && here="Z:${PWD//\//\\}"
  check_here "one file in three spellings" 0 "quiz.txt$eol" \
    "$name: QUIZ.TST: warning: specified more than once
$name: ${here//\\/\\\\}\\\\Quiz.Tst: warning: specified more than once" \
    -- quiz.tst QUIZ.TST "$here\Quiz.Tst"

  # `tst2txt-cli a.tst > a.txt` in cmd.exe: the printed path would
  # overwrite the listing's start. Refused before anything is written.
  fresh_folder
  program=${tst2txt[-1]}
  "${tst2txt[@]:0:${#tst2txt[@]}-1}" cmd /c "Z:${program//\//\\} a.tst > a.txt" 2>"$work/err"
  status=$?
  if [ "$status" = 1 ] && [ ! -s a.txt ] &&
     [ "$(tr -d '\r' < "$work/err")" = "$name: a.tst: standard output is its listing a.txt; nothing written (-c prints the listing)" ]; then
    passes=$((passes + 1))
  else
    echo "FAIL standard output into the listing: status $status, $(cat "$work/err")"; failures=$((failures + 1))
  fi

  # Names beyond any one ANSI code page, redirected: UTF-8.
  fresh_folder
  cp a.tst 'Тест 测验.tst'
  out=$("${tst2txt[@]}" 'Тест 测验.tst')
  if [ "$out" = "Тест 测验.txt"$'\r' ] && cmp -s 'Тест 测验.txt' <(printf %s "$listing_a"); then
    passes=$((passes + 1))
  else
    echo "FAIL Cyrillic and CJK names: $(printf %q "$out")"; failures=$((failures + 1))
  fi

  # In a console of its own, as cmd.exe runs it: the text reads right on
  # the screen whatever the console's code page, which is left as it was.
  # The console needs a display, and a Wine prefix bound to it.
  if [ -n "${TST2TXT_CONSOLE_PROBE:-}" ]; then
    program=${tst2txt[-1]}
    # What the console shows after tst2txt ARGS..., in the current folder.
    in_console() {
      TST2TXT_WINESERVER_PERSIST=0 \
      TST2TXT_WINEPREFIX="${HOME:-/tmp}/.cache/tst2txt-wine-console-$(basename "${tst2txt[1]}")" \
        xvfb-run -a "${tst2txt[@]:0:${#tst2txt[@]}-1}" "$TST2TXT_CONSOLE_PROBE" \
        "Z:${program//\//\\}" "$@" 2>/dev/null
    }
    out=$(in_console 'Тест 测验.tst' none.tst)
    want="code page 866 before, 866 after
exit code 1
Тест 测验.txt
$name: none.tst: File not found."
    if [ "$out" = "$want" ]; then passes=$((passes + 1)); else
      echo "FAIL in a console: $(printf %q "$out")"; failures=$((failures + 1)); fi

    # A listing (-c) reads right too: decoded from -e's charset, or else
    # from the ANSI code page, 1252 for Wine under the C.UTF-8 locale that
    # wine-run gives it. Test file bytes, arguments, the screen's lines.
    listing_cases=(
      'Title=\xc3\xe5\xee\xe3\xf0\xe0\xf4\xb3\xff\r\nQuestionLine=\xd2\xe5\xf1\xf2\r\n[End]\r\n'
      '-e windows-1251' $'Географія\n1.  Тест'
      'Title=Caf\xe9\r\nQuestionLine=na\xefve \xbd\r\n[End]\r\n'
      '' $'Café\n1.  naïve ½'
    )
    for ((i = 0; i < ${#listing_cases[@]}; i += 3)); do
      fresh_folder
      printf "${listing_cases[i]}" > c.tst && cp c.tst c.orig
      # shellcheck disable=SC2086  # the options are words
      out=$(in_console -c ${listing_cases[i + 1]} c.tst)
      want="code page 866 before, 866 after
exit code 0
${listing_cases[i + 2]}"
      if [ "$out" = "$want" ] && cmp -s c.tst c.orig && [ ! -e c.txt ]; then
        passes=$((passes + 1))
      else
        echo "FAIL -c ${listing_cases[i + 1]} in a console: $(printf %q "$out")"
        failures=$((failures + 1))
      fi
    done
  fi
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
