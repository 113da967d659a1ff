#!/usr/bin/env zsh
# SPDX-License-Identifier: MIT
# Prints, one a line, what zsh's completion system offers for the command line
# $2 (the cursor at its end), with the completion functions of the directory
# $1 first in fpath.
#
# zsh completes only inside its line editor, so this starts an interactive
# zsh on a pseudo-terminal (zsh/zpty), types the line and Tab there, and reads
# back what a wrapper around compadd printed: every match that fits the word
# being completed. The markers are spliced together when they are printed, so
# the terminal's echo of the commands typed here never matches them.
emulate -L zsh
setopt err_exit no_unset
zmodload zsh/zpty

local dir=$1 line=$2 out
zpty lp zsh -f -i
zpty -w lp 'PS1= PS2= RPS1=; unsetopt zle_bracketed_paste 2>/dev/null'
zpty -w lp "fpath=(${(q)dir} \$fpath); autoload -Uz compinit; compinit -u -d ${(q)PWD}/zcompdump"
zpty -w lp 'compadd() {
  if (( ${@[(I)-[OAD]]} )); then builtin compadd "$@"; return; fi
  local -a lp_got
  builtin compadd -O lp_got "$@"
  (( $#lp_got == 0 )) || print -rl -- "<<lp-""match>>"${^lp_got}
  builtin compadd "$@"
}'
zpty -w lp 'lp_done() { print -r -- "<<lp-""done>>" }; comppostfuncs=(lp_done)'
zpty -w lp 'bindkey "^I" complete-word; print -r -- "<<lp-""ready>>"'
zpty -r lp out '*<<lp-ready>>*'
zpty -w -n lp "$line"$'\t'
zpty -r lp out '*<<lp-done>>*'
zpty -d lp
# A match printed first shares its line with the echo of the typed line.
print -rl -- ${${(M)${(f)out//$'\r'/}:#*<<lp-match>>*}##*<<lp-match>>}
