#!/usr/bin/env bash
# Checks the built Debian package (PACKAGE_DIR: the .deb and its unpacked root/) and
# that a plain `cmake --install` of BUILD_DIR still lays out the self-contained folder.
set -euo pipefail
package_dir=$1
build_dir=$2
root=$package_dir/root
deb=$(ls "$package_dir"/*.deb)
fail() { echo "FAIL: $*" >&2; exit 1; }

# The program folder under /usr/lib, the command on the PATH linking to it.
prog=$root/usr/lib/zendolyn
[ -L "$root/usr/bin/zendolyn" ] || fail "/usr/bin/zendolyn is not a link"
[ "$(readlink "$root/usr/bin/zendolyn")" = "../lib/zendolyn/zendolyn" ] || fail "/usr/bin/zendolyn links elsewhere"
[ -x "$prog/zendolyn" ] || fail "no executable in /usr/lib/zendolyn"
[ -f "$prog/libzendolyn_engine.so" ] || fail "no engine library beside the executable"
[ -f "$prog/libzendolyn_trace.so" ] || fail "no trace library beside the executable"
[ -d "$prog/bin" ] && [ -d "$prog/Projects" ] || fail "no bin/ or Projects/ in the program folder"
[ -f "$root/usr/share/icons/hicolor/64x64/apps/zendolyn.png" ] || fail "no icon in the hicolor theme"

# The desktop entry and the AppStream metainfo pass their validators.
desktop=$(ls "$root"/usr/share/applications/*.desktop)
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml)
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"
grep -qx 'Exec=zendolyn %f' "$desktop" || fail "the desktop entry does not pass the file"
grep -qx 'MimeType=application/x-zendolyn-project;' "$desktop" || fail "the desktop entry names no project type"
grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no screenshot"
grep -q '<launchable type="desktop-id">'"$(basename "$desktop")"'</launchable>' "$metainfo" ||
  fail "the metainfo does not name the desktop entry"

# shared-mime-info gives project files their type.
mime=$(mktemp -d)
trap 'rm -rf "$mime"' EXIT
cp -r "$root/usr/share/mime" "$mime/"
update-mime-database "$mime/mime"
grep -qx 'application/x-zendolyn-project:\*.zdlp' "$mime/mime/globs" || fail "*.zdlp has not the project type"

# The dependencies are computed from the libraries the binaries use.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6webenginewidgets6 libjpeg62-turbo libopencv-imgproc; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

# A plain install is the self-contained folder, without the package's files.
plain=$mime/plain
cmake --install "$build_dir" --prefix "$plain" >/dev/null
listing=$(cd "$plain" && find . | sort | tr '\n' ' ')
expected=". ./Projects ./bin ./libzendolyn_engine.so ./libzendolyn_trace.so ./share ./share/applications ./share/applications/zendolyn.desktop ./share/icons ./share/icons/hicolor ./share/icons/hicolor/64x64 ./share/icons/hicolor/64x64/apps ./share/icons/hicolor/64x64/apps/zendolyn.png ./zendolyn "
[ "$listing" = "$expected" ] || fail "cmake --install laid out: $listing"
echo "package checked: $deb"
