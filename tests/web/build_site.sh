#!/usr/bin/env bash
# Builds the web site as the README says (the web workflow preset), for the
# page tests. Skips (77) where emscripten is not installed.
set -euo pipefail
source_dir="$1"
if ! command -v em++ >/dev/null; then
  echo "SKIP: emscripten (em++) is not installed"
  exit 77
fi
cd "$source_dir"
cmake --workflow --preset web
