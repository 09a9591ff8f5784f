#!/usr/bin/env bash
# Installs what building, running and testing the editor needs on a Debian machine.
set -eu
packages=(
  g++ cmake pkg-config
  libgtkmm-3.0-dev libglibmm-2.4-dev libcairomm-1.0-dev
  zlib1g-dev  # map images compressed in parts (comes with libpng's development package too)
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth dbus-x11 dbus-bin at-spi2-core python3-dogtail
  librsvg2-common fonts-dejavu-core  # the theme's SVG icons and a font, without recommends
  clang libclang-rt-14-dev
  openbox xdotool imagemagick  # tools/take_screenshot.sh: window frame, resizing, capture
  appstream desktop-file-utils shared-mime-info libglib2.0-bin  # checking the desktop files
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev  # sound previews through playbin:
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good  # Vorbis, Opus, FLAC, WAV, MP3
  gstreamer1.0-plugins-bad timgm6mb-soundfont  # MIDI: fluidsynth with a General MIDI soundfont
  libarchive-dev zip  # game disks; bench/package_bench.cc compares with zip -1 -r
  tiled  # an independent TMX editor: tests/cli/test_tiled.py and bench/tmx_bench.cc compare with it
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
