#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every command the README shows in a console block prints exactly the lines
# shown after it, run with the tool first in PATH under its own name:
#   readme_test.sh README LINKPEEL
set -euo pipefail
readme=$1 tool=$2
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
ln -s "$(realpath "$tool")" "$bin/linkpeel"

failed=0 count=0 command='' want=''
check() {
  [[ -n $command ]] || return 0
  count=$((count + 1))
  got=$(env -i PATH="$bin:/usr/bin:/bin" TZ=UTC LC_ALL=C.UTF-8 sh -c "$command" 2>&1) || true
  # As $(...) reads both, trailing line feeds aside.
  want=$(printf '%s' "$want")
  if [[ $got != "$want" ]]; then
    printf 'FAIL: $ %s\n--- the README shows\n%s\n--- linkpeel printed\n%s\n' "$command" "$want" "$got"
    failed=1
  fi
  command='' want=''
}
inside=0
while IFS= read -r line; do
  if ((!inside)); then
    [[ $line == '```console' ]] && inside=1
    continue
  fi
  if [[ $line == '```' ]]; then
    check
    inside=0
  elif [[ $line == '$ '* ]]; then
    check
    command=${line:2}
  elif [[ -n $command ]]; then
    want+=$line$'\n'
  fi
done <"$readme"
check
((count > 0)) || { echo "no console example found in $readme"; exit 1; }
echo "$count examples hold"
exit "$failed"
