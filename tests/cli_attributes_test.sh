#!/bin/bash
# The tst2txt command replacing listings that have an ACL or extended
# attributes: the new listing has them too, or, where they cannot be given
# to it, the old listing stays as it was. Making an attribute that its
# owner cannot copy (security.*) and running as that owner take root; a
# normal user's run skips (CTest's SKIP_RETURN_CODE), and where root tests
# are required, it fails.
#   cli_attributes_test.sh PATH/TO/tst2txt
set -u
tst2txt=$(realpath "$1")
failures=0
passes=0
if ((EUID != 0)); then
  echo "needs root to set a security attribute and run as its owner"
  [[ -n ${TST2TXT_ROOT_TESTS_REQUIRED:-} && $TST2TXT_ROOT_TESTS_REQUIRED != 0 ]] && exit 1
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
listing=$'T\r\n1.  a\r\n'

fresh_folder() {
  rm -rf "$work/case" && mkdir "$work/case" && cd "$work/case" || exit 2
  chmod 777 .
  printf 'Title=T\r\nQuestionLine=a\r\n[End]\r\n' > a.tst
  cp a.tst a.orig
  printf 'old listing\r\n' > a.txt
  cp a.txt a.old
}

# What a file's ACL and its attributes (all but the ACL's own) are.
attributes_of() {
  getfacl -cp "$1" && getfattr -d -m '' -e hex "$1" | grep -v '^system.posix_acl_access='
}

# The listing that SETUP (a command, in a fresh folder) makes is replaced,
# converted by RUNNER (root or nobody): the new listing has its ACL and
# attributes as they were, and WANT as its owner and mode.
check_attributes_kept() {  # NAME RUNNER SETUP WANT
  local what=$1 runner=$2 setup=$3 want=$4 before status
  fresh_folder
  eval "$setup"
  before=$(attributes_of a.txt)
  if [ "$runner" = root ]; then
    "$tst2txt" a.tst > out 2> err
  else
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$tst2txt" a.tst > out 2> err
  fi
  status=$?
  if [ "$status" = 0 ] && [ ! -s err ] && cmp -s a.txt <(printf %s "$listing") &&
     [ "$(attributes_of a.txt)" = "$before" ] && [ "$(stat -c %U:%a a.txt)" = "$want" ] &&
     [ "$(ls -A | tr '\n' ' ')" = "a.old a.orig a.tst a.txt err out " ] && cmp -s a.tst a.orig; then
    passes=$((passes + 1))
  else
    echo "FAIL $what: status $status, $(cat err)"
    echo "before: $before"
    echo "after: $(attributes_of a.txt) $(stat -c %U:%a a.txt)"
    failures=$((failures + 1))
  fi
}

# An ACL that lets one more user read a listing of mode 600, and an
# attribute of the user's own: both kept, the mode too, whoever converts.
for runner in root nobody; do
  check_attributes_kept "an ACL and an attribute kept, converted by $runner" "$runner" \
    'chown nobody:nogroup a.txt && chmod 600 a.txt &&
     setfacl -m u:daemon:r a.txt && setfattr -n user.note -v kept a.txt' nobody:640
done
# A folder whose default ACL lets one more user write its new files: a
# listing there without an ACL of its own is replaced by one without an
# ACL too, which that user could not open where the old one was closed.
check_attributes_kept "a folder's default ACL given to a listing that had none" root \
  'chown nobody:nogroup a.txt && chmod 640 a.txt &&
   setfacl -m d:u:daemon:rw . && setfacl -b a.txt' nobody:640

# An attribute that only root may set (security.*), on a listing that its
# owner converts: it cannot be given to the new listing, so the old one is
# kept, whole, and nothing is left beside it.
fresh_folder
chown nobody:nogroup a.txt
setfattr -n security.tst2txt-test -v "only root sets this" a.txt
setpriv --reuid=nobody --regid=nogroup --clear-groups "$tst2txt" a.tst > out 2> err
status=$?
if [ "$status" = 1 ] && [ ! -s out ] && cmp -s a.txt a.old &&
   [ "$(cat err)" = "tst2txt: a.txt: Cannot keep its ACL or extended attributes. (listing of a.tst)" ] &&
   [ "$(ls -A | tr '\n' ' ')" = "a.old a.orig a.tst a.txt err out " ] && cmp -s a.tst a.orig; then
  passes=$((passes + 1))
else
  echo "FAIL an attribute that cannot be kept: status $status, $(cat err) $(ls -A | tr '\n' ' ')"
  failures=$((failures + 1))
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
