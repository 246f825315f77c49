#!/bin/bash
# Cases of the tst2txt command that only root can set up: a folder that
# cannot be read needs a user whom it refuses, and root reads every folder.
# Run as root, the command drops to nobody (setpriv) for each case. A
# normal user's run skips (exit 77); where TST2TXT_ROOT_TESTS_REQUIRED is
# set, as in CI, it fails instead.
#   cli_root_test.sh PATH/TO/tst2txt
set -u
tst2txt=$(realpath "$1")
if ((EUID != 0)); then
  echo "needs root to run tst2txt as another user, whom a folder refuses"
  [[ ${TST2TXT_ROOT_TESTS_REQUIRED:-0} != 0 ]] && exit 1
  exit 77
fi
failures=0
passes=0
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }

# -r goes on past a folder it cannot read, as find and grep -r do: the
# folder is reported, everything else converted, and the status is 1.
mkdir -p "$work/tree/sub" "$work/tree/sub2"
printf 'Title=T\r\nQuestionLine=a\r\n[End]\r\n' > "$work/tree/a.tst"
printf 'QuestionLine=c\r\n[End]\r\n' > "$work/tree/sub2/c.tst"
cp "$work/tree/a.tst" "$work/tree/sub/hidden.tst"
(cd "$work" && tar cf originals.tar tree)
chmod 777 "$work/tree" "$work/tree/sub2"
chmod 000 "$work/tree/sub"
(cd "$work/tree" && as_nobody "$tst2txt" -r . > "$work/out" 2> "$work/err")
status=$?
chmod 755 "$work/tree/sub"
if [ "$status" = 1 ] &&
   [ "$(cat "$work/out")" = "./a.txt
./sub2/c.txt" ] &&
   [ "$(cat "$work/err")" = "tst2txt: ./sub: File access denied." ] &&
   [ "$(printf 'T\r\n1.  a\r\n')" = "$(cat "$work/tree/a.txt")" ] &&
   [ -e "$work/tree/sub2/c.txt" ] && [ ! -e "$work/tree/sub/hidden.txt" ] &&
   (cd "$work" && tar df originals.tar tree/a.tst tree/sub2/c.tst tree/sub/hidden.tst); then
  passes=$((passes + 1))
else
  echo "FAIL -r past an unreadable folder: status $status"
  echo "stdout: $(cat "$work/out")"
  echo "stderr: $(cat "$work/err")"
  failures=$((failures + 1))
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
