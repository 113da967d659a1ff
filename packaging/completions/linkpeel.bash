# SPDX-License-Identifier: MIT
# bash completion for linkpeel                             -*- shell-script -*-
#
# Completes the command (a name or an alias) at the first position, the
# options of the level being written (the tool's before the command name, the
# command's after it), and the topic after help. Option values are left to
# the user. Options count only before the first word that is not one, as the
# tool reads them.

# Puts COMP_WORDS back together where bash split a word at COMP_WORDBREAKS
# (":" and "=", which URLs are full of), into _linkpeel_w; the word being
# completed is its last element.
_linkpeel_words() {
  local line=${COMP_LINE:0:COMP_POINT} pos=0 i w glued
  _linkpeel_w=()
  for ((i = 0; i <= COMP_CWORD; i++)); do
    w=${COMP_WORDS[i]}
    glued=1
    while [[ ${line:pos:1} == [[:space:]] ]]; do
      glued=0
      ((pos++))
    done
    if ((i > 0 && glued)); then
      _linkpeel_w[-1]+=$w
    else
      _linkpeel_w+=("$w")
    fi
    ((pos += ${#w}))
  done
}

# Walks the option words of one level, from _linkpeel_w[$1] on; $2 lists the
# options that take a value. Sets _linkpeel_at to the index of the level's
# first word that is not an option, or of the word being completed when
# there is none, and _linkpeel_state to "value" (that word is an option's
# value), "ended" (options ended with "--") or "options".
_linkpeel_scan() {
  local i=$1 last=$((${#_linkpeel_w[@]} - 1)) w name
  _linkpeel_state=options
  while ((i < last)); do
    w=${_linkpeel_w[i]}
    [[ $_linkpeel_state == options && $w == -?* ]] || break
    if [[ $w == -- ]]; then
      _linkpeel_state=ended
    else
      name=${w#-}
      name=${name#-}
      if [[ $name != *=* && " $2 " == *" $name "* ]]; then
        ((i++))
        if ((i == last)); then
          _linkpeel_state=value
          break
        fi
      fi
    fi
    ((i++))
  done
  _linkpeel_at=$i
}

_linkpeel() {
  local -a _linkpeel_w
  local _linkpeel_at _linkpeel_state
  _linkpeel_words
  local last=$((${#_linkpeel_w[@]} - 1)) cur=${_linkpeel_w[-1]}
  local words='' opts='' valued=url
  COMPREPLY=()

  _linkpeel_scan 1 url
  if ((_linkpeel_at == last)); then
    case $_linkpeel_state in
      value) return 0 ;;
      options) [[ $cur == -* ]] && words='--url --help -h --version -v' ;;
    esac
    : "${words:=all a scheme s user u password p path pt help h}"
  else
    local command=${_linkpeel_w[_linkpeel_at]}
    case $command in
      all | a | scheme | s | user | u | password | p) opts='--url --help -h' ;;
      path | pt) opts='--url --path-index --help -h' valued='url path-index' ;;
      help | h) opts='--help -h' valued= ;;
      *) return 0 ;;  # no command: the rest of the line is ignored
    esac
    _linkpeel_scan $((_linkpeel_at + 1)) "$valued"
    ((_linkpeel_at == last)) || return 0  # after the command's first argument
    case $_linkpeel_state in
      value) return 0 ;;
      options) [[ $cur == -* ]] && words=$opts ;;
    esac
    [[ -z $words && ($command == help || $command == h) ]] &&
      words='all scheme user password path help'
  fi
  mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
  return 0
}

complete -F _linkpeel linkpeel
