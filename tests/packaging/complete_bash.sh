#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints, one a line, what the bash completion script $1 offers for the
# command line $2 (the cursor at its end). The line is split into COMP_WORDS
# the way bash's line editor does: at white space, and around the characters
# of COMP_WORDBREAKS.
set -euo pipefail
script=$1 line=$2

# shellcheck source=/dev/null
source "$script"
complete -p linkpeel | grep -q -- '-F _linkpeel' ||
  { echo "$script does not register _linkpeel for linkpeel" >&2; exit 1; }

COMP_WORDS=()
word='' kind=''  # kind of the character run in word: break or text
for ((i = 0; i < ${#line}; i++)); do
  c=${line:i:1}
  if [[ $c == [[:space:]] ]]; then
    [[ -n $word ]] && COMP_WORDS+=("$word")
    word='' kind=''
    continue
  fi
  if [[ $COMP_WORDBREAKS == *"$c"* ]]; then k='break'; else k='text'; fi
  if [[ -n $word && $k != "$kind" ]]; then
    COMP_WORDS+=("$word")
    word=''
  fi
  word+=$c kind=$k
done
COMP_WORDS+=("$word")  # the word being completed, maybe empty
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE=$line
COMP_POINT=${#line}

COMPREPLY=()
_linkpeel linkpeel "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" ||
  { echo "_linkpeel returned $?" >&2; exit 1; }
((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}"
