#!/usr/bin/env bash
# Installs the page tests' npm packages from the lock file. Skips (77) where
# there is no Chromium for them to drive.
set -euo pipefail
cd "$(dirname "$0")"
if ! command -v chromium >/dev/null && ! command -v chromium-browser >/dev/null; then
  echo "SKIP: chromium is not installed"
  exit 77
fi
npm ci --no-audit --no-fund
