#!/usr/bin/env bash
# Installs what the program, its tests and its test peers need (Debian 12, as root). Idempotent.
set -euo pipefail
PKGS=(cmake ninja-build g++ pkg-config python3 qt6-base-dev libqt6opengl6-dev qt6-charts-dev
      libqt6sql6-ibase firebird3.0-server firebird3.0-utils firebird-dev libcurl4-openssl-dev
      libssl-dev libfreexl-dev libxml2-dev libxml2-utils libsodium-dev zlib1g-dev xvfb xauth
      x11-utils xdotool fonts-dejavu-core poppler-utils imagemagick python3-xlwt openssl
      qt6-image-formats-plugins qt6-translations-l10n
      python3-openpyxl python3-xlrd python3-docx python3-dbfread libreoffice-writer-nogui)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # The Firebird package asks nothing when preseeded this way; its server is not started here.
  echo "firebird3.0-server shared/firebird/enabled boolean false" | debconf-set-selections || true
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
