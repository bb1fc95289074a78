#!/usr/bin/env bash
# --version: the program and the project's version, the demo it re-creates,
# the licences; exit status 0.
#   version.sh ORBILUX VERSION
set -euo pipefail
text=$("$1" --version)
expected_start="orbilux $2
Orbilux v.1b, 1990s DOS wireframe flight demo, re-created
License GPLv2+ as built, with FFmpeg and x264: <https://www.gnu.org/licenses/old-licenses/gpl-2.0.html>.
Its own source is under the MIT (Expat) licence: <https://opensource.org/licenses/MIT>."
[ "${text:0:${#expected_start}}" = "$expected_start" ] || { echo "got:"; echo "$text"; exit 1; }
