#!/bin/bash
# A version names one program. The sources carry either a released
# version, whose section in CHANGELOG.md is dated and has no unreleased
# change above it, or the next version's development (1.1.0~dev), later
# than every release. scripts/release makes a release only of the first:
# it refuses, before building anything, a version whose section is
# missing, not dated, or below unreleased changes, and says why. Each case
# runs on a copy of the sources, changed as the case says; --check stops
# once the version is checked.
#   release_version_test.sh SOURCE-DIR VERSION
set -u
source_dir=$(realpath "$1") version=$2
source "$(dirname "$0")/checks.sh"
numeric=${version%%~*}
export SOURCE_DATE_EPOCH=1767225600  # the copies are no git checkouts

# The sources as they are now, committed or not.
mkdir "$work/sources"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
   tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -C "$work/sources" -xf -
cp -a "$work/sources" "$work/original"
sums() { (cd "$source_dir" && sha256sum CMakeLists.txt CHANGELOG.md scripts/release); }
before=$(sums)

# release NAME -- ARGS...: scripts/release on a fresh copy of the sources,
# its version's suffix set to $suffix and, unless $changelog is empty,
# CHANGELOG.md made of its lines (separated by ";"); output in $out.
release() {
  local name=$1 copy=$work/$1
  shift 2
  rm -rf "$copy" && cp -a "$work/sources" "$copy"
  sed -i "s/^set(TST2TXT_VERSION_SUFFIX .*)\$/set(TST2TXT_VERSION_SUFFIX \"$suffix\")/" "$copy/CMakeLists.txt"
  [[ -z $changelog ]] || printf '# Changelog\n\n%s\n' "${changelog//;/$'\n\n'}" > "$copy/CHANGELOG.md"
  out=$("$copy/scripts/release" --no-setup --build "$copy/build" --dist "$copy/dist" "$@" 2>&1)
}

# Each case: name | the suffix | CHANGELOG.md's lines (VERSION: the
# version's numbers) | exit status of --check | words of its message.
while IFS='|' read -r name suffix changelog status words; do
  changelog=${changelog//VERSION/$numeric} words=${words//VERSION/$numeric}
  release "$name" -- --check
  got=$?
  ((got == status)) && pass || fail "$name: status $got, not $status: $out"
  [[ $out == *"$words"* ]] && pass || fail "$name: no '$words' in: $out"
done <<'CASES'
development|~dev|## [Unreleased];- A change.;## [0.1.0] - 2026-12-15|1|VERSION~dev is a development version
released||## [Unreleased];## [VERSION] - 2027-01-10;- A change.|0|VERSION can be released
released, no Unreleased||## [VERSION] - 2027-01-10;- A change.|0|VERSION can be released
not dated||## [Unreleased];## [VERSION];- A change.|1|section of VERSION in CHANGELOG.md is not dated
a date that is none||## [VERSION] - 2027-13-45;- A change.|1|is not dated
dated under changes||## [Unreleased];- A change.;## [VERSION] - 2027-01-10|1|lists unreleased changes above VERSION
no section||## [Unreleased];- A change.;## [0.1.0] - 2026-12-15|1|no section for VERSION
CASES

# A release run refuses before it builds anything.
suffix="~dev" changelog=""
release refused --
status=$?
((status == 1)) && pass || fail "a release of $numeric~dev: status $status: $out"
[[ ! -e $work/refused/build/release-windows && -z $(ls "$work/refused/dist" 2>/dev/null) ]] &&
  pass || fail "a refused release built or wrote files"
[[ $out == *"--snapshot"* ]] && pass || fail "the refusal names no --snapshot: $out"

# The sources themselves: a released version can be released, a
# development version comes after every release in CHANGELOG.md.
out=$("$work/original/scripts/release" --no-setup --build "$work/original/build" \
  --dist "$work/original/dist" --check 2>&1)
status=$?
if [[ $version == *~* ]]; then
  ((status == 1)) && pass || fail "$version, a development version, could be released: $out"
  for released in $(sed -n 's/^## \[\([0-9][^]]*\)\] - .*/\1/p' "$source_dir/CHANGELOG.md"); do
    dpkg --compare-versions "$version" gt "$released" && pass ||
      fail "$version is not later than the release $released"
  done
else
  ((status == 0)) && pass || fail "$version names more than one program: $out"
fi

[[ $(sums) == "$before" ]] && pass || fail "the sources changed"
finish
