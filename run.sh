#!/usr/bin/env bash
# Builds Quorvane (installing what is missing) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
exec ./build/bin/Quorvane "$@"
