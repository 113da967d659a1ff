#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the man page against the tool.
#   man_page_test.sh lint     MAN_PAGE
#   man_page_test.sh lists    MAN_PAGE LINKPEEL
#   man_page_test.sh examples MAN_PAGE LINKPEEL
# lint: groff has nothing to warn about. lists: the commands with their
# aliases, the options of each level (SYNOPSIS), all option names (OPTIONS),
# the environment variables and the version are those of the tool's own help
# screens. examples: every "$ command" under EXAMPLES prints exactly the
# lines shown after it. Exits with 77 (skipped) when groff is missing.
set -euo pipefail
mode=$1 page=$2 tool=${3:-}
command -v groff >/dev/null || { echo "groff is not installed"; exit 77; }

if [[ $mode == lint ]]; then
  status=0
  for device in ps utf8; do
    warnings=$(groff -man -T"$device" -z -wall "$page" 2>&1) || status=1
    if [[ -n $warnings ]]; then
      echo "groff -T$device -wall:"
      echo "$warnings"
      status=1
    fi
  done
  exit "$status"
fi

# The page as plain text, wide enough that no line wraps.
rendered=$(groff -man -Tascii -rLL=250n -rHY=0 -P-cbou "$page")

# Prints the lines of one section of the rendered page.
section() {
  awk -v name="$1" '/^[A-Z][A-Z ]*$/ { inside = ($0 == name); next } inside' <<<"$rendered"
}

# Names in a cell such as "--help, -h" or "path, pt", one a line.
names() { tr ',' ' ' | tr -s ' ' '\n' | sed '/^$/d'; }

# The first cells of a list of a help screen (COMMANDS:, OPTIONS: ...).
cells() { awk -v list="$1" '$0 == list { inside = 1; next } /^[^ ]|^ *$/ { inside = 0 } inside' |
          sed -E 's/^   //; s/  .*//'; }

compare() {  # compare WHAT HELP_LIST MAN_LIST
  if ! diff -u --label "help screens: $1" --label "man page: $1" \
         <(LC_ALL=C sort <<<"$2") <(LC_ALL=C sort <<<"$3"); then
    failed=1
  fi
}

if [[ $mode == lists ]]; then
  failed=0
  root=$("$tool" --help)

  # "name alias" per command.
  help_commands=$(cells COMMANDS: <<<"$root" | tr -d ',')
  man_commands=$(section COMMANDS | sed -nE 's/^   ([^ ].*)/\1/p' | tr -d ',')
  synopsis=$(section SYNOPSIS | sed -nE 's/^ +(linkpeel .*)/\1/p')
  compare "commands and aliases" "$help_commands" "$man_commands"
  compare "commands and aliases in SYNOPSIS" "$help_commands" \
    "$(awk '$2 !~ /^\[/ { sub(/\|/, " ", $2); print $2 }' <<<"$synopsis")"

  # "level --long-option" per level; SYNOPSIS shows the long forms.
  screens=$root
  help_levels=$(cells 'GLOBAL OPTIONS:' <<<"$root" | names | grep -- '^--' | sed 's/^/linkpeel /')
  while read -r command _; do
    screen=$("$tool" "$command" --help)
    screens+=$'\n'$screen
    help_levels+=$'\n'$(cells OPTIONS: <<<"$screen" | names | grep -- '^--' | sed "s/^/$command /")
  done <<<"$help_commands"
  man_levels=$(awk '{ level = ($2 ~ /^\[/) ? "linkpeel" : $2; sub(/\|.*/, "", level)
                      while (match($0, /\[--?[a-z-]+/)) {
                        print level, substr($0, RSTART + 1, RLENGTH - 1); $0 = substr($0, RSTART + RLENGTH) } }' \
               <<<"$synopsis")
  compare "options of each level" "$help_levels" "$man_levels"

  # Every option name, long and short.
  help_options=$(cells 'GLOBAL OPTIONS:' <<<"$root"; cells OPTIONS: <<<"$screens")
  help_options=$(names <<<"$help_options" | grep -- '^-' | LC_ALL=C sort -u)
  man_options=$(section OPTIONS | sed -nE 's/^       (-.*)/\1/p' | names | grep -- '^-')
  compare "option names" "$help_options" "$man_options"

  # The environment variables the screens name are described.
  man_environment=$(section ENVIRONMENT | sed -nE 's/^       ([A-Z_]+)( .*)?$/\1/p')
  for variable in $(grep -oE '\[\$[A-Z_]+\]' <<<"$screens" | tr -d '[]$' | sort -u); do
    grep -qx "$variable" <<<"$man_environment" ||
      { echo "ENVIRONMENT does not describe $variable"; failed=1; }
  done

  version=$("$tool" --version)  # "linkpeel version 0.1.0"
  source_line="linkpeel ${version##* }"
  grep -qF "\"$source_line\"" <(grep '^\.TH ' "$page") ||
    { echo "the .TH line does not name \"$source_line\""; failed=1; }
  exit "$failed"
fi

if [[ $mode == examples ]]; then
  # The examples run with the tool first in PATH, under its own name, in an
  # environment of their own.
  bin=$(mktemp -d)
  trap 'rm -rf "$bin"' EXIT
  ln -s "$(realpath "$tool")" "$bin/linkpeel"

  failed=0 count=0 command='' indent=0 want=''
  check() {
    [[ -n $command ]] || return 0
    count=$((count + 1))
    got=$(env -i PATH="$bin:/usr/bin:/bin" TZ=UTC LC_ALL=C.UTF-8 sh -c "$command") || true
    if [[ $got != "$want" ]]; then
      printf 'FAIL: $ %s\n--- the man page shows\n%s\n--- linkpeel printed\n%s\n' \
        "$command" "$want" "$got"
      failed=1
    fi
    command=''
  }
  while IFS= read -r line; do
    if [[ $line =~ ^(\ +)\$\ (.*) ]]; then
      check
      indent=${#BASH_REMATCH[1]} command=${BASH_REMATCH[2]} want=''
    elif [[ -n $command && ${line:0:indent} =~ ^\ *$ && -n ${line:indent} ]]; then
      want+=${want:+$'\n'}${line:indent}
    else
      check
    fi
  done < <(section EXAMPLES)
  check
  ((count > 0)) || { echo "no example found under EXAMPLES"; exit 1; }
  exit "$failed"
fi

echo "usage: $0 lint|lists|examples MAN_PAGE [LINKPEEL]" >&2
exit 2
