# Sourced by the packaging tests: counts of checks passed and failed, a
# scratch folder of their own ($work, removed at the end), and finish,
# which prints the counts and fails if any check did.
failures=0
passes=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
pass() { passes=$((passes + 1)); }
finish() {
  echo "${0##*/}: $passes passed, $failures failed"
  ((failures == 0))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
