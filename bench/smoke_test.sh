#!/bin/bash
# Generates a small file of every kind the benchmark uses and checks that
# tst2txt and the benchmark's awk script give the same listing, byte for
# byte, and that tst2txt leaves its input alone.
#   smoke_test.sh GENERATOR TST2TXT AWK_SCRIPT
set -euo pipefail
generate=$1 tst2txt=$2 script=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

failed=0
for kind in answer-heavy question-heavy short-lines titles-heavy cr \
            long-answers spaces-title long-question long-line; do
  for size in 1K 300K; do
    file=$work/$kind-$size.tst
    "$generate" "$kind" "$size" "$file" >/dev/null
    before=$(sha256sum <"$file")
    "$tst2txt" -q "$file"
    awk -f "$script" "$file" >"$work/expected.txt"
    if ! cmp -s "$work/$kind-$size.txt" "$work/expected.txt"; then
      echo "FAIL: $kind $size: tst2txt and the awk script differ"
      failed=1
    fi
    if [[ $(sha256sum <"$file") != "$before" ]]; then
      echo "FAIL: $kind $size: the test file changed"
      failed=1
    fi
    if [[ ! -s "$work/expected.txt" ]]; then
      echo "FAIL: $kind $size: the listing is empty, nothing was compared"
      failed=1
    fi
  done
done

# The same arguments give the same bytes.
"$generate" question-heavy 50K "$work/a.tst" >/dev/null
"$generate" question-heavy 50K "$work/b.tst" >/dev/null
cmp "$work/a.tst" "$work/b.tst" || { echo "FAIL: generator not deterministic"; failed=1; }
"$generate" batch 4K "$work/batch" 3
[[ $(ls "$work/batch" | wc -l) == 3 ]] || { echo "FAIL: batch"; failed=1; }
exit $failed
