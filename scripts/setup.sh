#!/usr/bin/env bash
# Installs what the build needs (only what is missing), then configures and builds
# into build/, which leaves a complete program folder in build/orlimet/.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake g++ ninja-build pkg-config mold
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n fonts-wqy-microhei
  libsqlcipher-dev libsodium-dev libzip-dev libpugixml-dev libgsf-1-dev libxlsxwriter-dev libfreexl-dev
  libgtest-dev libgmock-dev libbenchmark-dev qtkeychain-qt6-dev
  python3-xlrd python3-openpyxl xvfb xauth poppler-utils
  fp-utils
  dpkg-dev file lintian desktop-file-utils appstream x11-utils
  clang libclang-rt-14-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# SKIP_BUILD=1: install only (scripts/sanitize.sh builds elsewhere).
[ "${SKIP_BUILD:-0}" = 1 ] && exit 0

BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" >/dev/null
cmake --build build --parallel "$(nproc)"
