#!/bin/bash
# The .deb as a user installs it: lintian finds no error and no warning in
# it (such as a changelog.gz that is not a Debian changelog), its
# program has Debian's hardening (full RELRO, fortified calls); dpkg -i
# installs it into a fresh Debian 12 root (debootstrap'ed once, then
# copied anew for each run), with the libraries it depends on and nothing
# more; there tst2txt --version names the build, man -w finds the page,
# bash completion is in place and the example converts; dpkg -r then leaves
# the root as it was before, file for file.
#   deb_test.sh PACKAGE.deb VERSION-LINE EXAMPLE.tst EXPECTED-LISTING
# The root is kept in ~/.cache/tst2txt-debian12-root (TST2TXT_DEBIAN_ROOT);
# making it takes a few minutes and Debian's mirror, as apt uses it.
set -u
deb=$(realpath "$1") version_line=$2 example=$(realpath "$3") expected=$(realpath "$4")
root_cache=${TST2TXT_DEBIAN_ROOT:-${HOME:-/tmp}/.cache/tst2txt-debian12-root}
# Making the root (debootstrap) and installing into it (chroot) need root:
# a normal user gets the test skipped, CI (root) must run it.
if ((EUID != 0)); then
  echo "deb_test.sh: skipped: needs root to make a Debian root and install into it" >&2
  [[ -n ${TST2TXT_ROOT_TESTS_REQUIRED:-} && $TST2TXT_ROOT_TESTS_REQUIRED != 0 ]] && exit 1
  exit 77
fi
source "$(dirname "$0")/checks.sh"
die() { echo "deb_test.sh: $*" >&2; exit 1; }

if lintian --allow-root --fail-on error,warning "$deb" > "$work/lintian" 2>&1; then
  pass
else
  fail "lintian:"; cat "$work/lintian"
fi

# The program is built with Debian's hardening flags.
if dpkg-deb -x "$deb" "$work/unpacked"; then
  check_hardening "$work/unpacked/usr/bin/tst2txt"
else
  fail "dpkg-deb -x"
fi

# The libraries come from dpkg-shlibdeps, with the versions the build needs.
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *"libc6 (>= "* && $depends == *"libstdc++6 (>= "* ]] && pass ||
  fail "Depends: $depends"

# A minimal Debian 12, with man-db for man -w, made once under a lock.
make_root() {
  [[ -x $root_cache/usr/bin/man ]] && return 0
  local mirror
  mirror=$(apt-cache policy | awk '$3 == "bookworm/main" {print $2; exit}')
  [[ -n $mirror ]] || mirror=http://deb.debian.org/debian
  echo "deb_test.sh: making a Debian 12 root in $root_cache from $mirror" >&2
  rm -rf "$root_cache.new"
  debootstrap --variant=minbase --include=man-db bookworm \
    "$root_cache.new" "$mirror" > "$root_cache.log" 2>&1 ||
    { cat "$root_cache.log" >&2; return 1; }
  mv "$root_cache.new" "$root_cache"
}
mkdir -p "$(dirname "$root_cache")"
exec 9>"$root_cache.lock"
flock 9
make_root || die "cannot make a Debian 12 root with debootstrap"
flock -u 9
root=$work/root
cp -a "$root_cache" "$root"
in_root() { chroot "$root" "$@"; }

# Everything in the root but what dpkg and man-db keep about it.
snapshot() {
  (cd "$root" && find . -path ./proc -prune -o -path ./tmp -prune \
     -o -path ./var/lib/dpkg -prune -o -path ./var/log -prune \
     -o -path ./var/cache -prune \
     -o -printf '%p %y %m\n' | LC_ALL=C sort)
}
snapshot > "$work/before"

cp "$deb" "$root/tmp/tst2txt.deb"
if in_root dpkg -i /tmp/tst2txt.deb > "$work/dpkg" 2>&1; then
  pass
else
  fail "dpkg -i:"; cat "$work/dpkg"
fi

# check NAME EXPECTED -- COMMAND...: the command's output in the root
check() {
  local name=$1 want=$2 got
  shift 3
  got=$(in_root "$@" 2>&1)
  [[ $got == "$want" ]] && pass || fail "$name: $(printf %q "$got"), not $(printf %q "$want")"
}
check "version" "$version_line" -- tst2txt --version
check "man -w" /usr/share/man/man1/tst2txt.1.gz -- man -w tst2txt
check "man page" "TST2TXT(1)" -- sh -c 'MANWIDTH=80 man tst2txt 2>&1 | head -n1 | cut -d" " -f1'
check "bash completion" /usr/share/bash-completion/completions/tst2txt -- \
  sh -c 'ls /usr/share/bash-completion/completions/tst2txt'
check "command on the PATH" /usr/bin/tst2txt -- sh -c 'command -v tst2txt'

mkdir "$root/tmp/case"
cp "$example" "$root/tmp/case/quiz.tst"
check "example converts" /tmp/case/quiz.txt -- tst2txt /tmp/case/quiz.tst
cmp -s "$root/tmp/case/quiz.txt" "$expected" && pass || fail "the example's listing differs"
cmp -s "$root/tmp/case/quiz.tst" "$example" && pass || fail "the example changed"

if in_root dpkg -r tst2txt > "$work/dpkg" 2>&1; then
  pass
else
  fail "dpkg -r:"; cat "$work/dpkg"
fi
snapshot > "$work/after"
if diff "$work/before" "$work/after" > "$work/left"; then
  pass
else
  fail "dpkg -r left the root changed:"; cat "$work/left"
fi

finish
