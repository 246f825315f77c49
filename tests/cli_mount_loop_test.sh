#!/bin/bash
# tst2txt -r over a loop that no link shows: a folder bind-mounted inside
# itself. The walk knows the folder by its identity (device and inode;
# under Wine, volume serial and file index), walks it once and says so.
# Mounting needs root: a normal user's run skips (77); where root tests
# are required, it fails.
#   cli_mount_loop_test.sh [EMULATOR...] PATH/TO/tst2txt
set -u
tst2txt=("${@:1:$#-1}" "$(realpath "${!#}")")
sep=/ eol=$'\n' name=tst2txt
if [[ ${!#} == *.exe ]]; then
  sep='\' eol=$'\r\n' name=$(basename "${!#}" .exe)
fi
work=$(mktemp -d)
cleanup() {
  umount "$work/tree/sub/loop" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cd "$work" || exit 2
mkdir -p tree/sub/loop
printf 'Title=T\r\nQuestionLine=a\r\n[End]\r\n' > tree/a.tst
printf 'QuestionLine=b\r\n[Question]\r\n' > tree/sub/b.tst
tar cf originals.tar tree
if ! mount --bind tree tree/sub/loop 2>/dev/null; then
  echo "needs root to bind-mount a folder inside itself"
  [ -n "${TST2TXT_ROOT_TESTS_REQUIRED:-}" ] && [ "$TST2TXT_ROOT_TESTS_REQUIRED" != 0 ] && exit 1
  exit 77
fi
out=$(timeout 120 "${tst2txt[@]}" -r tree 2>"$work/err"; echo "status=$?")
err=$(tr -d '\r' < "$work/err")
want="tree${sep}a.txt${eol}tree${sep}sub${sep}b.txt${eol}status=0"
want_err="$name: tree${sep}sub${sep}loop: warning: the same folder as tree, walked once"
if [ "$out" = "$want" ] && [ "$err" = "$want_err" ] &&
   [ "$(printf 'T\r\n1.  a\r\n')" = "$(cat tree/a.txt)" ] &&
   tar df originals.tar tree/a.tst tree/sub/b.tst; then
  echo "1 passed, 0 failed"
else
  echo "FAIL -r over a bind-mount loop: $(printf %q "$out") $(printf %q "$err")"
  exit 1
fi
