#!/bin/bash
# The tst2txt command meeting a folder that refuses it. Root reads every
# folder, so run as root the command drops to nobody (setpriv) for each
# case; a normal user is refused by the folder's mode alone.
#   cli_access_test.sh PATH/TO/tst2txt
set -u
tst2txt=$(realpath "$1")
failures=0
passes=0
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
as_nobody() {
  if ((EUID == 0)); then
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
  else
    "$@"
  fi
}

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

# A folder that refuses the listing: the listing is the file that failed,
# and is named.
mkdir "$work/ro"
printf 'Title=T\r\n' > "$work/ro/d.tst"
chmod 555 "$work/ro"
(cd "$work" && as_nobody "$tst2txt" ro/d.tst > "$work/out" 2> "$work/err")
status=$?
if [ "$status" = 1 ] && [ ! -s "$work/out" ] && [ ! -e "$work/ro/d.txt" ] &&
   [ "$(cat "$work/err")" = "tst2txt: ro/d.txt: File access denied. (listing of ro/d.tst)" ] &&
   [ "$(printf 'Title=T\r\n')" = "$(cat "$work/ro/d.tst")" ]; then
  passes=$((passes + 1))
else
  echo "FAIL a read-only folder: status $status, $(cat "$work/err")"
  failures=$((failures + 1))
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
