#!/usr/bin/env bash
# Installs every Debian 12 package the project needs to build, test and benchmark.
# Safe to run again: it only asks apt for what is missing.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build ccache make pkg-config lld
  # the icons rendered from their drawing; the Debian package and its dependencies from the linked
  # libraries (dpkg-shlibdeps, and file, which CPack uses to find the programs)
  librsvg2-bin dpkg-dev file
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # foundation libraries
  nlohmann-json3-dev libsimdjson-dev libicu-dev libssl-dev
  # drawing and windows, X11 input, event sounds (and ALSA, kept quiet beneath them), the secret store
  qt6-base-dev libgl-dev libxcb1-dev libxcb-shm0-dev libxcb-xinput-dev libcanberra-dev libasound2-dev qtkeychain-qt6-dev
  # the strip's input region: clicks on the empty sky go to the window beneath (X SHAPE); the
  # compositing manager's comings and goings (XFixes), which decide what a window over the strip hides
  libxcb-shape0-dev libxcb-xfixes0-dev
  # the stage rests while the X screen saver runs or the monitor sleeps
  libxcb-screensaver0-dev libxcb-dpms0-dev
  # the Wayland platform plugin, for running as a native Wayland client (QT_QPA_PLATFORM=wayland)
  qt6-wayland
  # the strip's layer surface on wlroots and KDE: the Wayland client library, wayland-scanner for the
  # protocol code generated at build time, and the stable protocols' XML (xdg-shell); the keymaps its
  # menu reads the keys with (and the tests' keyboard types with)
  libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev
  # Wayland desktop tests: a headless sway with XWayland, its screenshots, and letting the tests' user
  # onto the XWayland of the user sway runs as
  sway xwayland grim x11-xserver-utils
  # network (awaited with QCoro) and the cloud database
  qcoro-qt6-dev libpq-dev
  # test peers and desktop tests: loopback HTTP servers, PostgreSQL, an X server with a window manager,
  # a compositor and a tray, input synthesis, a session bus with a secret service; the layer check
  libcpp-httplib-dev postgresql xvfb xauth xdotool x11-utils imagemagick openbox clang-format xcompmgr trayer dbus-bin gnome-keyring
  # the window managers that frame, mark or shadow the windows they manage, which the notices and
  # the strip are tested under (xfwm4 reads its settings over a session bus)
  xfwm4 metacity
  # the desktop entries checked and launched as a desktop session would, the metainfo checked
  desktop-file-utils libglib2.0-bin appstream
  # the whole-program benchmark and the desktop tests count the strip's repaints from the X server's
  # damage reports
  libx11-dev libxdamage-dev
  # a compositor started while the program runs (picom takes the composite overlay window), and a
  # test client taking that window itself; an X server whose screen changes mode (Xorg with the dummy
  # video driver, run on a configuration of the test's own)
  picom libxcb-composite0-dev xserver-xorg-core xserver-xorg-video-dummy
  # the desktop's accessibility service, which the session bus probe is tested against
  at-spi2-core
  # the order of the program's first system calls, which a quit test reads
  strace
  python3
  # a decimal-comma locale, so tests can prove number text ignores the process locale
  locales
  # fonts for stage text and emoji
  fonts-dejavu-core fonts-noto-color-emoji
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
