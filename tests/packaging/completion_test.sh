#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks one shell's completion script against completion_cases.txt, running
# that shell's own completion machinery on every command line listed there.
#   completion_test.sh bash|zsh|fish COMPLETIONS_DIR
# Exits with 77, which ctest reports as skipped, when the shell is missing.
set -euo pipefail
shell=$1
command -v "$shell" >/dev/null || { echo "$shell is not installed"; exit 77; }
dir=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

# Run where a file lies about: a script that falls back to completing file
# names offers it, and fails.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/stray-file"
cd "$work"
# fish loads the completions of a command only when the command exists.
mkdir "$work/bin"
printf '#!/bin/sh\n' >"$work/bin/linkpeel"
chmod +x "$work/bin/linkpeel"
PATH=$work/bin:$PATH

# fish finds the script by the command's name in fish_complete_path.
# shellcheck disable=SC2016  # $argv is fish's
fish_complete='set fish_complete_path $argv[1]; complete -C $argv[2]'
offered() {
  case $shell in
    bash) bash --norc --noprofile "$here/complete_bash.sh" "$dir/linkpeel.bash" "$1" ;;
    zsh) timeout 30 zsh -f "$here/complete_zsh.zsh" "$dir" "$1" ;;  # it waits for a marker
    fish) fish --no-config -c "$fish_complete" "$dir" "$1" | cut -f1 ;;
  esac
}

sorted() { tr ' ' '\n' | sed '/^$/d' | LC_ALL=C sort | paste -sd' ' -; }

failed=0
while IFS='|' read -r line want; do
  [[ -z $line || $line == \#* ]] && continue
  want=$(sorted <<<"$want")
  got=$(offered "$line" | sorted) || { echo "FAIL [$line]: the $shell harness failed"; failed=1; continue; }
  if [[ $got != "$want" ]]; then
    echo "FAIL [$line]: want [$want], got [$got]"
    failed=1
  fi
done <"$here/completion_cases.txt"
exit "$failed"
