#!/usr/bin/env bash
# The calendar's results are settled: the full-range dump with the shipped files and with the
# rule-rich fixture must keep the checksums recorded in dump-sums.txt, and so must the same
# files saved as UTF-8. A change that moves a result on purpose records the new sums in the
# same commit.
# Usage: dump_sums_test.sh TAVRINE_CAL SOURCE_DIR
set -euo pipefail
cal=$1
src=$2
status=0
utf8=$(mktemp -d)
trap 'rm -rf "$utf8"' EXIT
while read -r expected name folder; do
  [[ -z "$expected" || "$expected" == \#* ]] && continue
  copy="$utf8/$name"
  mkdir -p "$copy"
  for file in "$src/$folder"/*.Def; do
    iconv -f CP932 -t UTF-8 "$file" > "$copy/$(basename "$file")"
  done
  for dir in "$src/$folder" "$copy"; do
    actual=$("$cal" --dir "$dir" dump 1600-01-01 2999-12-31 --json | sha256sum | cut -d' ' -f1)
    if [[ "$actual" != "$expected" ]]; then
      echo "dump of $name ($dir) changed: $actual, recorded $expected" >&2
      status=1
    fi
  done
done < "$src/tests/data/dump-sums.txt"
exit $status
