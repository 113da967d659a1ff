#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The unit tests and a handful of representative runs of the tool under
# Valgrind's memcheck: any error fails. Needs a dynamically linked build,
# since memcheck cannot follow the allocator of a static binary.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset memcheck >/dev/null
cmake --build --preset memcheck

memcheck=(valgrind --quiet --error-exitcode=99 --leak-check=full
          --errors-for-leak-kinds=definite --track-origins=yes)
build=build/memcheck

# The property tests loop over hundreds of thousands of inputs, which
# memcheck runs some 500 times slower; the sanitizer run covers them,
# memcheck the rest.
properties='RoundTrip.*:HostileInput.*:*InstalledZone*:ScanTest.*:NormalFormTest.*'
properties+=':FromParts.WhatItAcceptsParsesBackToAnEqualRecord'
properties+=':EditProperties.*:NormalizeProperties.*:QueryEdits.AgreeWithAListOfPairs'
properties+=':FromParts.RebuildsEveryParsedRecord:Resolve.TargetsAreParsedRecordsOfWrittenSegments'
properties+=':Resolve.RemoveDotSegmentsFollowsTheRFCsSteps:EncodeQuery.ParsesBackToThePairs'
properties+=':ParseURLText.ShortcutForTheCommonShapeAgreesWithTheSteps'
# Every length at a page's end, which faults in every build: memcheck adds
# nothing to that but time.
properties+=':PageEndTest.*'

for test in linkpeel/base/base_test linkpeel/urltext/urltext_test linkpeel/dispatch/dispatch_test \
            linkpeel/logging/logging_test linkpeel/commands/commands_test; do
  echo "memcheck: $test"
  "${memcheck[@]}" "$build/$test" --gtest_brief=1 \
    --gtest_filter="-$properties" >/dev/null
done

tool=$build/bin/linkpeel
long=$(printf 'ftp://h/%%41%.0s' $(seq 1 2000))
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
run() {
  local want=$1; shift
  set +e
  "${memcheck[@]}" "$@" >/dev/null 2>"$errors"
  local status=$?
  set -e
  if [ "$status" -ne "$want" ]; then
    echo "memcheck: status $status, wanted $want: $*" >&2
    cat "$errors" >&2
    exit 1
  fi
}
run 0 "$tool" --url 'HTTPS://ann:pw@Example.com:8080/a%2Fb c?q=1#top'
run 0 "$tool" path --url 'ftp://192.0.2.1/a/b/c' --path-index 1
LINKPEEL_URL='ssh://[fe80::1%25eth0]:22/' run 0 "$tool" all
run 0 "$tool" --url "$long"
run 1 "$tool" --url 'ftp://h:x/#top'
run 1 "$tool" path --path-index two
run 0 "$tool" help path
run 0 "$tool" --help
run 3 "$tool" help nosuch
echo "memcheck: no errors"
