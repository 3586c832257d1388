#!/bin/sh
# Builds the Debian package of the build folder, unpacks it into a clean
# root of its own and plays from it: the program, its data, launcher, icon
# and metainfo are there, it depends on the runtime libraries, and the
# unpacked program finds its own scenes. Usage: check_package.sh BUILD CPACK
set -eu
build="$1"
cpack="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check_package: $*" >&2; exit 1; }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/out/*.deb)
echo "package: $(basename "$deb"), $(wc -c <"$deb") bytes"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for p in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libbox2d2 libvorbisfile3; do
  echo "$depends" | grep -q "$p" || fail "Depends lacks $p"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/pullshot usr/share/pullshot/scenes/Stage1.json usr/share/pullshot/scenes/templates \
         usr/share/pullshot/assets/manifest.json usr/share/applications/*.desktop usr/share/metainfo/*.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/*.svg; do
  # shellcheck disable=SC2086 (the name may hold a pattern)
  set -- "$root"/$f
  [ -e "$1" ] || fail "the package has no $f"
done
if command -v readelf >/dev/null; then
  readelf -S --wide "$root/usr/bin/pullshot" | grep -q -e ' .symtab ' -e ' .debug_info ' && fail "the program is not stripped"
fi

# Played from the unpacked root, with nothing of the build in its way.
export HOME="$work/home" XDG_DATA_HOME="$work/home/data"
unset PULLSHOT_SCENES_DIR PULLSHOT_ASSETS_DIR PULLSHOT_DATA_DIR
"$root/usr/bin/pullshot" --help >"$work/help.txt" || fail "pullshot --help failed"
grep -q simulate "$work/help.txt" || fail "pullshot --help does not list its commands"
"$root/usr/bin/pullshot" simulate --stage Stage1 --pull 0,-1.8 --at 0.5 >"$work/sim.txt" || fail "simulate failed"
cat "$work/sim.txt"
grep -q "^outcome: clear" "$work/sim.txt" || fail "the shot did not clear"
# The scenes it read are the package's: without the package's stage, the stage is missing.
mv "$root/usr/share/pullshot/scenes/Stage1.json" "$work/"
if "$root/usr/bin/pullshot" simulate --stage Stage1 --pull 0,-1.8 --at 0.5 >"$work/sim2.txt" 2>&1; then
  fail "simulate ran Stage1 without the package's file: it reads scenes from elsewhere"
fi
grep -q "Stage1.json: no such scene" "$work/sim2.txt" || { cat "$work/sim2.txt" >&2; fail "simulate failed otherwise"; }
echo "the package plays from $root"
