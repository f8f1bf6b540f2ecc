#!/usr/bin/env bash
# Installs into a temporary prefix and HOME, starts both programs from there, installs again
# over the user's files, and uninstalls. The window's clock is TAVRINE_TEST_CLOCK ("YYYY-MM-DD
# HH:MM:SS" local time) or the test's own day.
# Usage: install_test.sh SOURCE_DIR FAKETIME_LIB
set -euo pipefail
source_dir=$1
faketime_lib=$2
clock=${TAVRINE_TEST_CLOCK:-2026-12-18 12:00:00}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
prefix="$work/prefix with 'blanks' \$and %"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$source_dir/scripts/install" "$prefix" >/dev/null || fail "install failed"
folder="$prefix/lib/tavrine"
for f in tavrine tavrine-cal 元号.Def 祝日.Def 暦日.Def 暦注.Def Usr.Def Schedule.Def; do
  [ -e "$folder/$f" ] || fail "missing $f"
done
[ -x "$prefix/bin/tavrine" ] && [ -x "$prefix/bin/tavrine-cal" ] || fail "programs not on the prefix's bin"
[ -f "$prefix/share/icons/hicolor/48x48/apps/tavrine.png" ] || fail "no icon"
entry="$prefix/share/applications/tavrine.desktop"
grep -q '^Icon=tavrine$' "$entry" || fail "entry without icon"
# The Exec key unquotes to the program's path.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
unquoted=$(printf '%s' "$exec_line" | sed -e 's/\\\\/\\/g' -e 's/^"\(.*\)"$/\1/' -e 's/\\\([\\"`$]\)/\1/g' -e 's/%%/%/g')
[ "$unquoted" = "$folder/tavrine" ] || fail "Exec key '$exec_line' names '$unquoted'"
# Every other line is the package's entry.
diff <(grep -v '^Exec=' "$entry") <(grep -v '^Exec=' "$source_dir/packaging/tavrine.desktop") >&2 \
  || fail "entry differs from packaging/tavrine.desktop"
for page in tavrine tavrine-cal; do
  gzip -t "$prefix/share/man/man1/$page.1.gz" 2>/dev/null || fail "no manual page $page.1.gz"
done
[ ! -e "$folder/system-install" ] || fail "a per-user install is marked as a system install"

# Both programs start from the installed folder.
"$prefix/bin/tavrine-cal" day 2009-06-23 | grep -q '閏' || fail "tavrine-cal did not run"
LD_PRELOAD=$faketime_lib FAKETIME="@$clock" FAKETIME_DONT_FAKE_MONOTONIC=1 \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" "$prefix/bin/tavrine" & pid=$!
sleep 3
kill -0 "$pid" 2>/dev/null || fail "tavrine did not keep running"
kill -TERM "$pid"; wait "$pid" || true
[ -f "$folder/Tavrine.Ini" ] || fail "no settings file after a run"

# Installing again keeps what the user wrote.
printf ';user\n会議 2999/01/01 1\n' > "$folder/Schedule.Def"
printf '; my days\n' > "$folder/Usr.Def"
before=$(cat "$folder/Schedule.Def" "$folder/Usr.Def" "$folder/Tavrine.Ini" | sha256sum)
"$source_dir/scripts/install" "$prefix" >/dev/null
after=$(cat "$folder/Schedule.Def" "$folder/Usr.Def" "$folder/Tavrine.Ini" | sha256sum)
[ "$before" = "$after" ] || fail "reinstall changed the user's files"

# Uninstalling removes the rest and keeps the user's files.
"$source_dir/scripts/uninstall" "$prefix" >/dev/null
[ ! -e "$prefix/bin/tavrine" ] && [ ! -e "$folder/tavrine" ] && [ ! -e "$entry" ] || fail "uninstall left program files"
[ ! -e "$prefix/share/icons/hicolor/48x48/apps/tavrine.png" ] || fail "uninstall left the icon"
[ ! -e "$prefix/share/man/man1/tavrine.1.gz" ] && [ ! -e "$prefix/share/man/man1/tavrine-cal.1.gz" ] \
  || fail "uninstall left a manual page"
for f in tavrine-cal 元号.Def 祝日.Def 暦日.Def 暦注.Def .installed; do
  [ ! -e "$folder/$f" ] || fail "uninstall left $f"
done
for f in Usr.Def Schedule.Def Tavrine.Ini; do
  [ -e "$folder/$f" ] || fail "uninstall removed the user's $f"
done
echo "install test passed"
