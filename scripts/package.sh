#!/usr/bin/env bash
# Builds the Debian package orlimet_VERSION_amd64.deb into dist/ from a Release build in
# build-release/ (only the programs, templates, help and package files; no tests).
# Install it with: sudo apt-get install ./dist/orlimet_VERSION_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
SKIP_BUILD=1 scripts/setup.sh

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORLIMET_BENCHMARKS=OFF >/dev/null
cmake --build build-release --parallel "$(nproc)" --target \
  orlimet orlimet-tool datafile report_templates help_books package_files
mkdir -p dist
cpack --config build-release/CPackConfig.cmake -G DEB -B dist/.cpack >/dev/null
mv dist/.cpack/orlimet_*_amd64.deb dist/
rm -rf dist/.cpack
ls dist/orlimet_*_amd64.deb
