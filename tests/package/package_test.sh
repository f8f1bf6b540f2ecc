#!/usr/bin/env bash
# Makes the Debian package from this build with CPack, unpacks it into a scratch root and
# checks its layout, its links, its control data, its manual pages and lintian's verdict, then
# runs the packaged window program as an unprivileged user with a scratch HOME, its clock at
# TAVRINE_TEST_CLOCK ("YYYY-MM-DD HH:MM:SS" local time) or the test's own day.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR PACKAGE_DOCUMENT FAKETIME_LIB
set -euo pipefail
build=$(realpath "$1")
source_dir=$(realpath "$2")
package_document=$(realpath "$3")
faketime_lib=$4
clock=${TAVRINE_TEST_CLOCK:-2026-12-18 12:00:00}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb="$work/cpack/tavrine_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no $(basename "$deb") in $(ls "$work/cpack")"

# Control data: the name, the version, dependencies from the binaries and the three added ones.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tavrine ] || fail "package name '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "version '$(field Version)', project $version"
depends=$(field Depends)
for d in libqt6widgets6 libqt6network6 libqt6dbus6 libical3 libc6 libstdc++6 fonts-ipafont-gothic qt6-qpa-plugins qt6-translations-l10n; do
  [[ ", $depends," == *", $d"[\ ,]* ]] || fail "Depends lacks $d: $depends"
done

root="$work/root"
dpkg -x "$deb" "$root"
lib="$root/usr/lib/tavrine"

# The program's folder: programs, shipped files, help, and the mark of a system install.
for f in tavrine tavrine-cal 元号.Def 祝日.Def 暦日.Def 暦注.Def Usr.Def Schedule.Def Help/index.html; do
  [ -f "$lib/$f" ] || fail "missing /usr/lib/tavrine/$f"
done
for f in 元号.Def 祝日.Def 暦日.Def 暦注.Def Usr.Def Schedule.Def Help/index.html; do
  cmp -s "$lib/$f" "$source_dir/data/$f" || fail "/usr/lib/tavrine/$f differs from data/$f"
done
[ -f "$lib/system-install" ] && [ ! -s "$lib/system-install" ] || fail "no empty mark file system-install"
[ ! -e "$lib/Tavrine.Ini" ] && [ ! -e "$lib/Tavrine.lock" ] || fail "the package ships a user's file"
for program in tavrine tavrine-cal; do
  [ -x "$lib/$program" ] || fail "$program is not executable"
  # Stripped: no symbol table, no debug sections.
  if readelf -S "$lib/$program" | grep -Eq '\.(symtab|debug_)'; then fail "$program is not stripped"; fi
  # On the PATH as a relative link, so the running program's folder stays /usr/lib/tavrine.
  link="$root/usr/bin/$program"
  [ -L "$link" ] || fail "/usr/bin/$program is not a symlink"
  [ "$(readlink "$link")" = "../lib/tavrine/$program" ] || fail "/usr/bin/$program points to $(readlink "$link")"
  [ "$(realpath "$link")" = "$lib/$program" ] || fail "/usr/bin/$program does not resolve inside the package"
done
# Every file lies under /usr, owned by root; directories and files are world-readable.
dpkg-deb -c "$deb" > "$work/contents"
if grep -v ' \./usr/' "$work/contents" | grep -v ' \./$' | grep -q .; then fail "files outside /usr: $(grep -v ' ./usr/' "$work/contents")"; fi
if grep -v ' root/root ' "$work/contents" | grep -q .; then fail "files not owned by root: $(grep -v ' root/root ' "$work/contents")"; fi
if grep -E '^d' "$work/contents" | grep -v '^drwxr-xr-x' | grep -q .; then fail "directory permissions"; fi
if grep -E '^-' "$work/contents" | grep -Ev '^-rw[-x]r-[-x]r-[-x] ' | grep -q .; then fail "file permissions"; fi

# The programs run from the unpacked package through the links: tavrine-cal finds its folder
# and reads the shipped files there.
"$root/usr/bin/tavrine-cal" day 2009-06-23 > "$work/day.txt" || fail "packaged tavrine-cal failed"
grep -q '旧 閏 5月 1日 大安' "$work/day.txt" || fail "packaged tavrine-cal printed: $(cat "$work/day.txt")"

# The application entry starts the program on the PATH and names the installed icon.
entry="$root/usr/share/applications/tavrine.desktop"
[ -f "$entry" ] || fail "no application entry"
grep -qx 'Exec=tavrine' "$entry" || fail "Exec key: $(grep '^Exec=' "$entry")"
grep -qx 'Icon=tavrine' "$entry" || fail "Icon key: $(grep '^Icon=' "$entry")"
for size in 16 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/tavrine.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
done

# Copyright (machine-readable) and the changelog of this version.
doc="$root/usr/share/doc/tavrine"
head -1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "copyright is not in the machine-readable format"
gzip -t "$doc/changelog.gz" || fail "changelog.gz is not gzip"
changelog_version=$(gzip -dc "$doc/changelog.gz" | sed -n '1s/^tavrine (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$version" ] || fail "changelog's top entry is '$changelog_version', the package $version"

# The manual pages: compressed without name or time stamp (reproducible), render without a
# warning in a UTF-8 locale, and name every command and option that --help names.
for page in tavrine tavrine-cal; do
  gz="$root/usr/share/man/man1/$page.1.gz"
  [ -f "$gz" ] || fail "no manual page $page.1.gz"
  gzip -t "$gz" || fail "$page.1.gz is not gzip"
  header=$(od -An -tx1 -N8 "$gz" | tr -d ' \n')
  [ "${header:6:10}" = 0000000000 ] || fail "$page.1.gz holds a name or a time stamp (header $header)"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$gz" 2>&1 >"$work/$page.txt") || fail "man $page failed: $warnings"
  [ -z "$warnings" ] || fail "man $page warns: $warnings"
  grep -q 'SYNOPSIS' "$work/$page.txt" || fail "man $page rendered no synopsis"
done
help=$("$root/usr/bin/tavrine-cal" --help)
words=$(printf '%s\n' "$help" | grep -oE -- '--[a-z]+|^  (month|day|dump) |^  -[a-zA-Z]' | tr -d ' ' | sort -u)
[ -n "$words" ] || fail "no options found in --help"
for word in $words; do
  grep -qF -- "$word" "$work/tavrine-cal.txt" || fail "tavrine-cal(1) does not mention $word"
done
for status in 0 1 2 3; do
  grep -qE "^ +$status +[A-Z]" "$work/tavrine-cal.txt" || fail "tavrine-cal(1) lacks exit status $status"
done
for key in Left Right Up Down 'Page Up' 'Page Down' Home 元号.Def 祝日.Def 暦日.Def Usr.Def Schedule.Def \
    /usr/lib/tavrine/ XDG_DATA_HOME; do
  grep -qF -- "$key" "$work/tavrine.txt" || fail "tavrine(1) does not mention $key"
done

# Lintian: no error. Warnings and notes are printed for the reader of the log.
lintian --info "$deb" > "$work/lintian.txt" 2>&1 || true
cat "$work/lintian.txt"
if grep -q '^E: ' "$work/lintian.txt"; then fail "lintian reports errors"; fi
if grep -Eq '^(internal error|Cannot|Died)' "$work/lintian.txt"; then fail "lintian did not run"; fi

# The packaged window program, started as an unprivileged user with a scratch HOME, keeps the
# user's files in ~/.local/share/tavrine (0700, given the shipped Usr.Def and Schedule.Def) and
# changes nothing under the scratch root; so does an appointment made through the document.
chmod 755 "$work"
home="$work/home"
mkdir -p "$home" "$work/bin"
cp "$package_document" "$work/bin/package_document"
chmod 755 "$work/bin/package_document"
if [ "$(id -u)" = 0 ]; then
  chown nobody:nogroup "$home"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  as_user=()
fi
# Run as a command, not a function, so that $! is the program itself.
as_user+=(env -i "HOME=$home" "PATH=/usr/bin:/bin" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
  "LD_PRELOAD=$faketime_lib" "FAKETIME=@$clock" FAKETIME_DONT_FAKE_MONOTONIC=1
  "ASAN_OPTIONS=${ASAN_OPTIONS:-}:verify_asan_link_order=0")
listing() { find "$root" -printf '%p %y %s %m %T@\n' | sort; }
listing > "$work/root-before"
"${as_user[@]}" "$root/usr/bin/tavrine" > "$work/window.log" 2>&1 & pid=$!
mine="$home/.local/share/tavrine"
for _ in $(seq 1 100); do
  [ -f "$mine/Tavrine.Ini" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
sleep 1
kill -0 "$pid" 2>/dev/null || { cat "$work/window.log" >&2; fail "the packaged window program did not keep running"; }
kill -TERM "$pid"
status=0; wait "$pid" || status=$?
[ "$status" = 0 ] || { cat "$work/window.log" >&2; fail "the window ended with $status after SIGTERM"; }
[ -d "$mine" ] || fail "no user folder $mine"
[ "$(stat -c %a "$mine")" = 700 ] || fail "user folder mode $(stat -c %a "$mine")"
for f in Usr.Def Schedule.Def; do
  cmp -s "$mine/$f" "$source_dir/data/$f" || fail "$f in the user folder is no copy of the shipped one"
done
[ -f "$mine/Tavrine.Ini" ] || fail "no Tavrine.Ini in the user folder"
[ "$(stat -c %U "$mine/Tavrine.Ini")" = "$("${as_user[@]}" id -un)" ] || fail "Tavrine.Ini is not the user's"
listing > "$work/root-after"
diff "$work/root-before" "$work/root-after" >&2 || fail "the window changed the scratch root"

title=PackageCheck$$
written=$("${as_user[@]}" "$work/bin/package_document" "$lib/" "$title") || fail "package_document failed"
[ "$written" = "$mine/Schedule.Def" ] || fail "the appointment went to $written"
grep -q "$title" "$mine/Schedule.Def" || fail "the appointment is not in the user's Schedule.Def"
listing > "$work/root-after"
diff "$work/root-before" "$work/root-after" >&2 || fail "the document changed the scratch root"
# tavrine-cal reads the user's files now, and still makes nothing.
"${as_user[@]}" "$root/usr/bin/tavrine-cal" day > "$work/user-day.txt" || fail "tavrine-cal as the user failed"
grep -q "$title" "$work/user-day.txt" || fail "tavrine-cal does not show the user's appointment: $(cat "$work/user-day.txt")"

# tavrine-cal publish each day: a user service and timer, shipped and enabled nowhere (nothing
# lies outside /usr). systemd checks both, the service's program taken from the scratch root;
# the service's command, run as the user, makes the calendar folders it names.
units="$root/usr/lib/systemd/user"
for unit in tavrine-publish.service tavrine-publish.timer; do
  [ -f "$units/$unit" ] || fail "no user unit $unit"
done
mkdir -m 700 "$work/runtime" "$work/units"
sed "s|/usr/bin/|$root/usr/bin/|" "$units/tavrine-publish.service" > "$work/units/tavrine-publish.service"
cp "$units/tavrine-publish.timer" "$work/units/"
XDG_RUNTIME_DIR="$work/runtime" systemd-analyze verify --user --man=no \
  "$work/units/tavrine-publish.service" "$work/units/tavrine-publish.timer" || fail "systemd finds fault with the units"
command=$(sed -n 's/^ExecStart=//p' "$work/units/tavrine-publish.service")
read -r -a words <<< "${command//%h/$home}"
"${as_user[@]}" "${words[@]}" > "$work/publish.txt" || fail "the service's command failed: $(cat "$work/publish.txt")"
for item in holiday rokuyo old; do
  [ -f "$home/.local/share/tavrine-publish/$item/displayname" ] || fail "the service made no $item calendar"
done

echo "package test passed"
