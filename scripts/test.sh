#!/usr/bin/env bash
# Sets up, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --timeout 600 -j "$(nproc)"
# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer, and each
# fuzz target for a short while (SANITIZE=0 skips this; FUZZ_SECONDS sets the while).
if [ "${SANITIZE:-1}" = 1 ]; then
  FUZZ_SECONDS="${FUZZ_SECONDS:-10}" scripts/sanitize.sh
fi
