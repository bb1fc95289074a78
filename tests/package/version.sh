#!/usr/bin/env bash
# --version: the program and the project's version, the demo it re-creates,
# the licence; exit status 0.
#   version.sh ORBILUX VERSION
set -euo pipefail
text=$("$1" --version)
expected_start="orbilux $2
Orbilux v.1b, 1990s DOS wireframe flight demo, re-created
License MIT: <https://opensource.org/licenses/MIT>."
[ "${text:0:${#expected_start}}" = "$expected_start" ] || { echo "got:"; echo "$text"; exit 1; }
