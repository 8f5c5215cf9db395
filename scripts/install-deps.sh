#!/usr/bin/env bash
# Installs, from Debian's archive only, the packages that building and testing need and that are
# missing. With --dev it adds the tools that regenerate test fixtures and run the comparisons in bench/.
set -euo pipefail

# The manual is set in DejaVu Sans and DejaVu Sans Mono, in every face it uses (the oblique ones
# come with fonts-dejavu-extra); its generator takes no other font in their place.
packages=(cmake ninja-build g++ ccache pkg-config qt6-base-dev libfftw3-dev libgtest-dev libgmock-dev zlib1g-dev
          libbenchmark-dev libomp-14-dev clang xvfb xauth fonts-dejavu-core fonts-dejavu-extra locales
          poppler-utils fonts-liberation2 xdotool python3-numpy python3-scipy qt6-translations-l10n)
if [[ "${1:-}" == "--dev" ]]; then
  packages+=(python3-pandas octave)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SUDO=""
[[ $(id -u) -eq 0 ]] || SUDO="sudo"

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Number tests also run under a German locale, which must exist for that to mean anything.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "install-deps: generating de_DE.UTF-8"
  if [[ -f /etc/locale.gen ]] && grep -q '^# *de_DE.UTF-8 UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  elif ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi
