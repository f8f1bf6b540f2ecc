#!/usr/bin/env bash
# The calendar's results are settled: the full-range dump with the shipped files and with the
# rule-rich fixture must keep the checksums recorded in dump-sums.txt. A change that moves a
# result on purpose records the new sums in the same commit.
# Usage: dump_sums_test.sh TAVRINE_CAL SOURCE_DIR
set -euo pipefail
cal=$1
src=$2
status=0
while read -r expected name folder; do
  [[ -z "$expected" || "$expected" == \#* ]] && continue
  actual=$("$cal" --dir "$src/$folder" dump 1600-01-01 2999-12-31 --json | sha256sum | cut -d' ' -f1)
  if [[ "$actual" != "$expected" ]]; then
    echo "dump of $name ($folder) changed: $actual, recorded $expected" >&2
    status=1
  fi
done < "$src/tests/data/dump-sums.txt"
exit $status
