#!/usr/bin/env bash
# The Debian package holds the programs and depends on every library they load: the linked
# ones and the sound libraries opened on the first sound.
source "$(dirname "$0")/lib.sh"
BUILD_DIR=${BUILD_DIR:?the build folder}
cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$WORK/package" >/dev/null ||
  fail "cpack did not build the package"
package=$(ls "$WORK"/package/minaton_*.deb)
depends=$(dpkg-deb -f "$package" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 \
              qt6-qpa-plugins libqt6sql6-sqlite libqt6sql6-psql libcrypt1 fonts-ipafont-gothic \
              timgm6mb-soundfont; do
  [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] ||
    fail "the package does not depend on $needed: $depends"
done
contents=$(dpkg-deb -c "$package")
for file in bin/lobby bin/grocer bin/stationer bin/diner bin/teacher bin/minaton \
            share/applications/jp.minaton.shopping.desktop \
            share/applications/jp.minaton.teacher.desktop share/minaton/sounds/smusic.mid; do
  grep -q "\./usr/$file\$" <<<"$contents" || fail "the package lacks /usr/$file"
done
echo "PASS"
