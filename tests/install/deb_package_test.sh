#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks what it holds: the
# programs, the data, the desktop files and the man pages in the installed layout
# under /usr, and the Qt libraries among its dependencies.
# usage: deb_package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d /tmp/nt_deb_XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
deb=$(ls "$work"/ninetone_*_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package was written"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
for f in /usr/bin/ninetone /usr/bin/ninetone-cli /usr/libexec/ninetone/Comport \
         /usr/share/applications/org.ninetone.Ninetone.desktop \
         /usr/share/metainfo/org.ninetone.Ninetone.metainfo.xml \
         /usr/share/mime/packages/org.ninetone.Ninetone.xml \
         /usr/share/icons/hicolor/scalable/apps/org.ninetone.Ninetone.svg \
         /usr/share/icons/hicolor/48x48/apps/org.ninetone.Ninetone.png \
         /usr/share/man/man1/ninetone.1.gz /usr/share/man/man1/ninetone-cli.1.gz \
         /usr/share/man/man1/Comport.1.gz \
         /usr/share/doc/ninetone/copyright /usr/share/doc/ninetone/changelog.gz \
         /usr/share/ninetone/Language/English.ini /usr/share/ninetone/Language/Japanese.ini \
         /usr/share/ninetone/Sample/Chime.sng /usr/share/ninetone/Readme.txt \
         /usr/share/ninetone/Image/ScoreNote.bmp /usr/share/ninetone/Bmp/TITLE_Kestrin_2.bmp; do
  grep -qx "$f" <<<"$contents" || fail "the package lacks $f"
done
# Nothing of the build or the tests comes along, and nothing lands outside /usr.
if grep -E 'test|bench|fuzz|ninetone-phone|picture_generator|Language\.ini$|ComInf\.ini$' <<<"$contents"; then
  fail "the package holds files that are not part of the program"
fi
grep -v '^/usr' <<<"$contents" | grep -qv '^/$' && fail "files outside /usr"

[ "$(dpkg-deb -f "$deb" Package)" = ninetone ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$NT_VERSION" ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6serialport6 libc6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
# Debian's own checks: no error and no warning (the remaining notes are listed by
# lintian -I). The changelog's latest entry is this version.
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 \
  || { cat "$work/lintian.log" >&2; fail "lintian"; }
mkdir "$work/doc"
dpkg-deb --fsys-tarfile "$deb" | tar -x -O ./usr/share/doc/ninetone/changelog.gz | gzip -d >"$work/doc/changelog"
[ "$(dpkg-parsechangelog -l "$work/doc/changelog" -S Version)" = "$NT_VERSION" ] \
  || fail "the changelog's latest entry is not version $NT_VERSION"

# The programs in the package are the built ones, linked as on this machine.
mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
"$work/root/usr/bin/ninetone-cli" --version | grep -qx "ninetone-cli $NT_VERSION" || fail "packaged CLI"
r=$work/root/usr
bash "$source/tests/install/docs_match_help.sh" "$r/bin/ninetone" "$r/bin/ninetone-cli" "$r/libexec/ninetone/Comport" \
  "$r/share/man/man1" "$source/README.md" "$r/share/ninetone" || fail "the packaged documents differ from --help"
zcat "$r/share/man/man1/ninetone.1.gz" | grep -qF '/usr/share/ninetone/' || fail "ninetone(1) does not name /usr/share/ninetone"
# The package and its AppStream data have their homepage from the same place.
homepage=$(dpkg-deb -f "$deb" Homepage)
[ -n "$homepage" ] || fail "the package has no Homepage"
grep -qF "<url type=\"homepage\">$homepage</url>" "$r/share/metainfo/org.ninetone.Ninetone.metainfo.xml" \
  || fail "the AppStream homepage is not the package's $homepage"
echo "deb package: all checks passed"
