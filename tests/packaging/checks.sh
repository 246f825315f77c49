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

# check_hardening ELF: the program has what Debian's hardening=+all gives
# (what hardening-check looks for): it is position-independent, its
# relocations are read-only and bound at start-up (full RELRO), it has a
# stack protector, checked (_FORTIFY_SOURCE) libc calls, and no executable
# stack.
check_hardening() {
  local elf=$1 name what pattern want got
  local headers dynamic symbols
  headers=$(readelf -hlW "$elf") dynamic=$(readelf -dW "$elf")
  symbols=$(readelf --dyn-syms -W "$elf" | awk '{print $8}')
  while IFS='|' read -r want name what pattern; do
    got=without
    grep -qE "$pattern" <<< "${!what}" && got=with
    [[ $got == "$want" ]] && pass || fail "${elf##*/} is $got $name"
  done <<'CHECKS'
with|position-independent code (PIE)|headers|Type: +DYN
with|RELRO|headers|GNU_RELRO
with|bindnow (full RELRO)|dynamic|\(BIND_NOW\)|\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW
with|a stack protector|symbols|^__stack_chk_fail
with|checked libc calls (_FORTIFY_SOURCE)|symbols|^__[a-z0-9_]+_chk@
without|an executable stack|headers|GNU_STACK.* RWE 
CHECKS
}
