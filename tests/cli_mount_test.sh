#!/bin/bash
# The tst2txt command on disks that only root can set up: a full one and a
# read-only one (small tmpfs mounts). cli_mount_loop_test.sh has the
# folder mounted inside itself.
# A normal user's run skips (CTest's SKIP_RETURN_CODE); where root tests
# are required, it fails.
#   cli_mount_test.sh PATH/TO/tst2txt
set -u
tst2txt=$(realpath "$1")
failures=0
passes=0
work=$(mktemp -d)
mounts=()
cleanup() {
  for mount in "${mounts[@]}"; do umount -l "$mount"; done
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 2
mkdir full readonly
if ! mount -t tmpfs -o size=64k tmpfs full 2>/dev/null; then
  echo "needs root to mount a tmpfs"
  [[ -n ${TST2TXT_ROOT_TESTS_REQUIRED:-} && $TST2TXT_ROOT_TESTS_REQUIRED != 0 ]] && exit 1
  exit 77
fi
mounts+=("$work/full")
mount -t tmpfs -o size=64k,ro tmpfs readonly && mounts+=("$work/readonly")

# check NAME EXPECTED_STDERR ARGS...: fails with status 1, the test files
# unchanged.
check() {
  local name=$1 want_err=$2
  shift 2
  "$tst2txt" "$@" > /dev/null 2> err
  local status=$?
  if [ "$status" = 1 ] && [ "$(cat err)" = "$want_err" ] && tar df originals.tar; then
    passes=$((passes + 1))
  else
    echo "FAIL $name: status $status, $(cat err)"; failures=$((failures + 1))
  fi
}

# A listing of 256 KiB, which the disk has no room for, and a short one.
{ printf 'Title='; head -c 262144 /dev/zero | tr '\0' x; printf '\r\n'; } > big.tst
printf 'Title=T\r\n' > small.tst
tar cf originals.tar big.tst small.tst

# The listing is the file that failed, and is named.
check "a full disk" "tst2txt: full/big.txt: Disk full. (listing of big.tst)" -o full big.tst
check "a read-only disk" \
  "tst2txt: readonly/small.txt: File access denied. (listing of small.tst)" -o readonly small.tst

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
