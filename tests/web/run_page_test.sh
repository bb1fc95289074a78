#!/usr/bin/env bash
# One case of page_test.mjs. Skips (77) where emscripten or Chromium is not
# installed; a site that is missing though emscripten is there fails.
set -euo pipefail
site_dir="$1" orbilux="$2" case_name="$3"
if ! command -v em++ >/dev/null; then
  echo "SKIP: emscripten (em++) is not installed"
  exit 77
fi
if ! command -v chromium >/dev/null && ! command -v chromium-browser >/dev/null; then
  echo "SKIP: chromium is not installed"
  exit 77
fi
if [ ! -f "$site_dir/index.html" ]; then
  echo "FAIL: no site in $site_dir"
  exit 1
fi
if [ "$case_name" = every_host ]; then
  exec node "$(dirname "$0")/every_host_page.mjs" "$site_dir" "$orbilux"
fi
exec node "$(dirname "$0")/page_test.mjs" "$site_dir" "$orbilux" "$case_name"
