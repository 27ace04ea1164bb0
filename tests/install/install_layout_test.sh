#!/usr/bin/env bash
# Installs the build into a temporary prefix, makes it read-only and uses it there as a
# user would: the desktop files validate, the programs answer, the CLI imports a MIDI
# file, and the program starts with its settings in a fresh configuration folder.
# usage: install_layout_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d /tmp/nt_install_XXXXXX)
cleanup() { chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/ninetone bin/ninetone-cli libexec/ninetone/Comport \
         share/applications/org.ninetone.Ninetone.desktop \
         share/metainfo/org.ninetone.Ninetone.metainfo.xml \
         share/mime/packages/org.ninetone.Ninetone.xml \
         share/icons/hicolor/scalable/apps/org.ninetone.Ninetone.svg \
         share/icons/hicolor/16x16/apps/org.ninetone.Ninetone.png \
         share/icons/hicolor/48x48/apps/org.ninetone.Ninetone.png \
         share/icons/hicolor/256x256/apps/org.ninetone.Ninetone.png \
         share/man/man1/ninetone.1.gz share/man/man1/ninetone-cli.1.gz share/man/man1/Comport.1.gz \
         share/ninetone/Language/English.ini share/ninetone/Language/Japanese.ini \
         share/ninetone/Sample/Chime.sng share/ninetone/Readme.txt \
         share/ninetone/Image/ScoreNote.bmp share/ninetone/Bmp/TITLE_Kestrin_2.bmp \
         share/ninetone/Bmp/Ok-B@2x.png share/ninetone/Readme_ja.txt \
         share/ninetone/screenshots/main.png; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
# Comport run by hand while its folder can still be written (as root could): it reads
# the user's settings and leaves its result in the current folder, not beside itself.
mkdir -p "$work/hand/config/ninetone" "$work/hand/here"
printf '[Setting]\r\nComPort=5\r\n' >"$work/hand/config/ninetone/ComInf.ini"
code=0
(cd "$work/hand/here" && XDG_CONFIG_HOME=$work/hand/config NINETONE_PORT_5=$work/hand/nothing \
  "$prefix/libexec/ninetone/Comport" 2 5 1 2>"$work/hand/err") || code=$?
[ $code = 1 ] || fail "Comport by hand exited with $code"
[ "$(cat "$work/hand/here/RtnInf.rtn" 2>/dev/null)" = -501 ] || fail "Comport by hand left no result here"
[ ! -e "$prefix/libexec/ninetone/RtnInf.rtn" ] || fail "Comport by hand wrote into its install folder"
grep -q "$work/hand/nothing" "$work/hand/err" || fail "Comport by hand did not read the user's port: $(cat "$work/hand/err")"

chmod -R a-w "$prefix"
# Root may write anyway: what the prefix holds is compared at the end.
before=$(find "$prefix" -printf '%P %s %T@\n' | sort)

desktop-file-validate "$prefix/share/applications/org.ninetone.Ninetone.desktop" || fail "desktop-file-validate"
metainfo=$prefix/share/metainfo/org.ninetone.Ninetone.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
if grep -E '^[EW]:' "$work/appstream.log"; then fail "appstreamcli warns"; fi
# The screenshots it names are the program's own pictures, shipped beside the data.
shots=$(grep -oE '<image type="source">[^<]*</image>' "$metainfo" | sed -E 's|.*/([^/<]*)</image>|\1|')
[ "$(wc -w <<<"$shots")" -ge 2 ] || fail "the AppStream data names fewer than two screenshots"
for shot in $shots; do
  png=$prefix/share/ninetone/screenshots/$shot
  [ -f "$png" ] || fail "the screenshot $shot is not installed"
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
  width=$(( (w1 << 24) | (w2 << 16) | (w3 << 8) | w4 )) height=$(( (h1 << 24) | (h2 << 16) | (h3 << 8) | h4 ))
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$shot is not a PNG"
  [ $width -ge 620 ] && [ $height -ge 350 ] || fail "$shot is only ${width}x$height"
done
grep -q '<summary xml:lang="ja">' "$metainfo" && grep -q '<p xml:lang="ja">' "$metainfo" || fail "no Japanese summary and description"
grep -q '<url type="homepage">https://' "$metainfo" || fail "no homepage"
grep -q '<developer_name>' "$metainfo" || fail "no developer"
grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "no content rating"
# One release for each entry of the changelog, newest first.
same_versions=$(dpkg-parsechangelog -l "$source/data/linux/changelog" --all -S Version | tr '\n' ' ')
releases=$(grep -oE '<release version="[^"]*"' "$metainfo" | sed -E 's/.*"(.*)"/\1/' | tr '\n' ' ')
[ "$releases" = "$same_versions" ] || fail "releases [$releases] are not the changelog's [$same_versions]"
grep -q '^MimeType=.*application/x-ninetone-song;' "$prefix/share/applications/org.ninetone.Ninetone.desktop" \
  || fail "the desktop entry does not offer the song type"
grep -q '^MimeType=.*audio/midi;' "$prefix/share/applications/org.ninetone.Ninetone.desktop" \
  || fail "the desktop entry does not offer MIDI files"
# The MIME database built from the installed type and the system's names *.sng; the
# desktop entry offers the program for exactly the types of the files it opens (as its
# --help names them), and their aliases.
mkdir -p "$work/mime/packages"
cp "$prefix/share/mime/packages/org.ninetone.Ninetone.xml" "$work/mime/packages/"
cp /usr/share/mime/packages/freedesktop.org.xml "$work/mime/packages/"
update-mime-database "$work/mime" >/dev/null 2>&1 || fail "update-mime-database refuses the MIME file"
grep -qx 'application/x-ninetone-song:\*\.sng' "$work/mime/globs" || fail "the MIME type does not name *.sng"
opened=$("$prefix/bin/ninetone" --help | grep -oE '[ (]\.[a-z]+' | tr -d ' (' | sort -u)
for ext in .sng .mid; do grep -qx -- "$ext" <<<"$opened" || fail "ninetone --help does not name $ext"; done
opened_types=$(for ext in $opened; do awk -F: -v g="*$ext" '$2 == g { print $1 }' "$work/mime/globs"; done | sort -u)
offered=$(sed -n 's/^MimeType=//p' "$prefix/share/applications/org.ninetone.Ninetone.desktop" | tr ';' '\n' | sed '/^$/d' | sort -u)
for t in $opened_types; do grep -qx "$t" <<<"$offered" || fail "the desktop entry does not offer the program for $t"; done
for t in $offered; do
  canonical=$(awk -v t="$t" '$1 == t { print $2 }' "$work/mime/aliases")
  grep -qx "${canonical:-$t}" <<<"$opened_types" || fail "the desktop entry offers $t, which the program does not open"
done
grep -q '^Exec=ninetone %f$' "$prefix/share/applications/org.ninetone.Ninetone.desktop" || fail "Exec does not pass the file"

# The man pages say what the installed programs' --help says, and name this prefix.
bash "$source/tests/install/docs_match_help.sh" "$prefix/bin/ninetone" "$prefix/bin/ninetone-cli" \
  "$prefix/libexec/ninetone/Comport" "$prefix/share/man/man1" "$source/README.md" "$prefix/share/ninetone" \
  || fail "the installed documents differ from --help"
zcat "$prefix/share/man/man1/ninetone.1.gz" | grep -qF "$prefix/share/ninetone/" || fail "ninetone(1) does not name $prefix/share/ninetone"
zcat "$prefix/share/man/man1/Comport.1.gz" | grep -qF "$prefix/libexec/ninetone/" || fail "Comport(1) does not name $prefix/libexec/ninetone"
if zcat "$prefix"/share/man/man1/*.gz | grep -q '@NT_'; then fail "a man page keeps a placeholder"; fi

version=$("$prefix/bin/ninetone" --version) || fail "ninetone --version"
[ "$version" = "ninetone $NT_VERSION" ] || fail "ninetone --version said '$version'"
"$prefix/bin/ninetone-cli" --version | grep -qx "ninetone-cli $NT_VERSION" || fail "ninetone-cli --version"
"$prefix/libexec/ninetone/Comport" --version | grep -qx "Comport $NT_VERSION" || fail "Comport --version"

# The CLI imports a real MIDI file, as the build folder's CLI does.
midi=/usr/share/planetblupi/music/music000.mid
[ -f "$midi" ] || midi=$source/fuzz/corpus/midi_import/melody.mid
mkdir -p "$work/out" "$work/tmp"
export TMPDIR=$work/tmp
# Exit 3: written, with a warning about a channel too long for a melody.
code=0
(cd "$work/out" && "$prefix/bin/ninetone-cli" import "$midi" installed.sng --channels 1,2,3 2>/dev/null) || code=$?
[ $code = 0 ] || [ $code = 3 ] || fail "import exited with $code"
code=0
"$build/app/ninetone-cli" import "$midi" "$work/out/built.sng" --channels 1,2,3 2>/dev/null || code=$?
[ $code = 0 ] || [ $code = 3 ] || fail "import (build folder) exited with $code"
cmp -s "$work/out/installed.sng" "$work/out/built.sng" || fail "the installed CLI imports differently"
grep -q '^@1 ' "$work/out/installed.sng" || fail "the imported song has no melodies"

# The program starts offscreen with a fresh configuration folder: a first start keeps
# its language choice there, and the next start finds it.
mkdir -m 700 "$work/runtime"
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime LANG=C.UTF-8
unset LANGUAGE LC_ALL LC_MESSAGES
NINETONE_SCREENSHOT=$work/out/first.png "$prefix/bin/ninetone" "$prefix/share/ninetone/Sample/Chime.sng" \
  || fail "the program did not start"
[ -s "$work/out/first.png" ] || fail "no picture of the main window"
chosen=$work/config/ninetone/Language.ini
[ -f "$chosen" ] || fail "the language choice was not kept in \$XDG_CONFIG_HOME/ninetone"
[ "$(stat -c %a "$work/config/ninetone")" = 700 ] || fail "the configuration folder is not private"
cmp -s "$chosen" "$prefix/share/ninetone/Language/English.ini" || fail "the kept language is not the one chosen"
echo "; kept" >> "$chosen"
NINETONE_SCREENSHOT=$work/out/second.png "$prefix/bin/ninetone" || fail "the second start failed"
tail -n 1 "$chosen" | grep -qx '; kept' || fail "the second start chose the language again"

# Ended by a signal (a logout), the program still removes its private folder.
"$prefix/bin/ninetone" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 100); do
  ls "$work/tmp" | grep -q '^ninetone-' && break
  sleep 0.1
done
ls "$work/tmp" | grep -q '^ninetone-' || fail "the running program has no private folder"
# Once during the splash window's own wait, once in the main window.
sleep 0.5
kill -TERM $pid
timeout 20 tail --pid=$pid -f /dev/null || { kill -KILL $pid; fail "SIGTERM during the splash did not end the program"; }
wait $pid || true
"$prefix/bin/ninetone" >/dev/null 2>&1 &
pid=$!
sleep 4.5
kill -TERM $pid
timeout 20 tail --pid=$pid -f /dev/null || { kill -KILL $pid; fail "SIGTERM did not end the program"; }
wait $pid || true

after=$(find "$prefix" -printf '%P %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "the installation was written to: $(diff <(echo "$before") <(echo "$after") | head -5)"
leftovers=$(ls -A "$work/tmp")
[ -z "$leftovers" ] || fail "the runs left their private folders behind: $leftovers"
echo "install layout: all checks passed"
