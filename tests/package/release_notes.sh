#!/usr/bin/env bash
# The release notes made from a changelog: AppStream releases that validate,
# holding each release's lines for users (Markdown reduced to text, XML
# escaped) and not its items; a release without such lines refused; with no
# home page, no home page or screenshot named; a Debian changelog that
# dpkg-parsechangelog reads, with dates and weekdays right; and a changelog
# whose newest release is not the project's version refused; the screenshot's
# name and size read from its PNG file, and a file that is no PNG refused.
#   release_notes.sh orbilux_changelog.cmake TESTDIR
set -euo pipefail
script=$1
here=$2
source_dir=$(cd "$here/../.." && pwd)
for tool in appstreamcli dpkg-parsechangelog; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A small PNG of its own for the screenshot: 320x200, the name a case gives.
printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\x40\0\0\0\xc8\x08\x03\0\0\0' > "$work/shot.png"
notes() {
  cmake -DCHANGELOG="${changelog:-$here/fixtures/changelog.md}" -DVERSION="$1" \
    -DMAINTAINER="Orbilux Test <test@example.org>" -DHOMEPAGE="${homepage-https://example.org}" \
    -DMETAINFO_IN="$source_dir/packaging/org.orbilux.Orbilux.metainfo.xml.in" \
    -DMETAINFO="$work/metainfo.xml" -DDEBIAN_CHANGELOG="$work/changelog.gz" \
    -DSCREENSHOT="${2:-$work/shot.png}" -P "$script"
}

fail() { echo "FAIL: $*"; exit 1; }
# CMake wraps a long message at its spaces, indenting the lines after the
# first (a long path wraps it anywhere): the error said $1, its spaces and
# line breaks taken as one space.
said() {
  local flat
  flat=$(tr -s ' \n' ' ' <"$work/err")
  [[ $flat == *"$(tr -s ' \n' ' ' <<<"$1" | sed 's/ $//')"* ]]
}

notes 2.0.0
appstreamcli validate --no-net "$work/metainfo.xml"
grep -qF '<release version="2.0.0" date="2027-03-01">' "$work/metainfo.xml" || fail "2.0.0 release"
grep -qF '<p>For users: a &lt; b &amp; c, as the page says, in two lines.</p>' \
  "$work/metainfo.xml" || fail "lines for users: $(grep '<p>' "$work/metainfo.xml")"
grep -qF '<p>A second paragraph.</p>' "$work/metainfo.xml" || fail "second paragraph"
grep -qF '<p>Leap day.</p>' "$work/metainfo.xml" || fail "the older release's lines"
! grep -q 'Sharp corners\|<li>' "$work/metainfo.xml" || fail "an item in the AppStream notes"
grep -qF '<url type="homepage">https://example.org</url>' "$work/metainfo.xml" || fail "home page"
! grep -q 'Not yet released' "$work/metainfo.xml" || fail "Unreleased taken in"
[ "$(grep -c '<release ' "$work/metainfo.xml")" -eq 2 ] || fail "two releases"
grep -qF '<image type="source" width="320" height="200">https://example.org/screenshots/shot.png</image>' \
  "$work/metainfo.xml" || fail "screenshot name and size: $(grep '<image' "$work/metainfo.xml")"

zcat "$work/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = 2.0.0 ] || fail "Debian version"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Date)" = "Mon, 01 Mar 2027 00:00:01 +0000" ] ||
  fail "Debian date"
dpkg-parsechangelog -l "$work/changelog" --all --format rfc822 |
  grep -qx 'Date: Thu, 29 Feb 2024 00:00:00 +0000' ||
  fail "leap-day weekday"
! awk 'length > 80' "$work/changelog" | grep -q . || fail "line over 80 columns"
grep -qF '  * Added: Sharp corners: a < b & c; the page says more,' "$work/changelog" ||
  fail "Debian item"

# Without a home page: none named, and no screenshot that would be on it.
homepage='' notes 2.0.0
appstreamcli validate --no-net "$work/metainfo.xml"
! grep -q '<url\|<screenshot\|example.org' "$work/metainfo.xml" ||
  fail "a home page named where there is none: $(grep 'url\|screenshot' "$work/metainfo.xml")"

# A release must say something to users before its items.
if changelog=$here/fixtures/no_summary.md notes 2.0.0 2>"$work/err"; then
  fail "a release without lines for users was taken"
fi
tr -s ' \n' ' ' <"$work/err" | grep -q 'no_summary.md:3: release 2.0.0 has no lines for users' ||
  { cat "$work/err"; fail "refusal of a release without lines for users"; }

# A screenshot that is no PNG gives no size.
if notes 2.0.0 "$here/fixtures/changelog.md" 2>"$work/err"; then fail "a screenshot that is no PNG was taken"; fi
said "$here/fixtures/changelog.md: not a PNG file" ||
  { cat "$work/err"; fail "refusal of a screenshot that is no PNG"; }

# The newest release must be the version being built.
if notes 2.0.1 2>"$work/err"; then fail "a version the changelog lacks was taken"; fi
said "newest release is 2.0.0, the project's version is 2.0.1" ||
  { cat "$work/err"; fail "refusal message"; }
