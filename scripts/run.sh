#!/usr/bin/env bash
# Installs what is missing, builds Swatchling in release and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --build-only
cmake --preset release
cmake --build --preset release

exec build/release/app/swatchling "$@"
