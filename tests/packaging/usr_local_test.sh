#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the tool into a real /usr/local, a private tmpfs mounted over it in
# a mount namespace of this test alone, and checks that each shell finds the
# completion there as a user's shell would: zsh and bash on their own, fish
# with the line the README gives (or with XDG_DATA_DIRS naming /usr/local).
#   usr_local_test.sh BUILD_DIR
# Exits with 77 (skipped) where no mount namespace can be made, or a shell
# is missing.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

if [[ ${LINKPEEL_IN_NAMESPACE:-} != 1 ]]; then
  for shell in bash zsh fish; do
    command -v "$shell" >/dev/null || { echo "$shell is not installed"; exit 77; }
  done
  [ -f /usr/share/bash-completion/bash_completion ] || { echo "bash-completion is not installed"; exit 77; }
  as_root=(--mount)
  [ "$(id -u)" -eq 0 ] || as_root=(--user --map-root-user --mount)
  if ! unshare "${as_root[@]}" true 2>/dev/null; then
    echo "no private mount namespace can be made here (as in a chroot, whose root is no mount point)"
    exit 77
  fi
  LINKPEEL_IN_NAMESPACE=1 exec unshare "${as_root[@]}" --propagation private bash "$0" "$build"
fi

fail() { echo "FAIL: $*"; exit 1; }
mount -t tmpfs tmpfs /usr/local
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cmake --install "$build" --component linkpeel --prefix /usr/local >"$home/install.log" ||
  { cat "$home/install.log"; fail "cmake --install"; }

# The shells as a user starts them, with no configuration of that user's.
user_env=(env -u XDG_DATA_DIRS -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u BASH_COMPLETION_USER_DIR
          HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin)

# zsh: /usr/local/share/zsh/site-functions is on its default fpath.
zsh_found=$("${user_env[@]}" zsh -f -c 'autoload -Uz compinit; compinit -u -d "$HOME/zcompdump"
  print -r -- "${_comps[linkpeel]-}"; print -rl -- $^fpath/_linkpeel(N)')
[[ $(head -n 1 <<<"$zsh_found") == _linkpeel ]] || fail "zsh's compinit does not know linkpeel: [$zsh_found]"
grep -qx /usr/local/share/zsh/site-functions/_linkpeel <<<"$zsh_found" ||
  fail "zsh does not find /usr/local/share/zsh/site-functions/_linkpeel: [$zsh_found]"

# bash: bash-completion loads completions on demand from
# XDG_DATA_DIRS, which defaults to /usr/local/share:/usr/share.
# shellcheck disable=SC2016  # expanded by that bash
bash_found=$("${user_env[@]}" bash --norc --noprofile -c \
  'source /usr/share/bash-completion/bash_completion; __load_completion linkpeel && complete -p linkpeel')
[[ $bash_found == *'-F _linkpeel linkpeel'* ]] || fail "bash-completion does not load linkpeel's: [$bash_found]"

# fish searches /usr/local/share only when XDG_DATA_DIRS names it; else the
# README's line in config.fish.
fish_commands() { "${user_env[@]}" "$@" -c 'complete -C "linkpeel "' | cut -f1 | LC_ALL=C sort | paste -sd' ' -; }
want='a all h help p password path pt s scheme u user'
readme_line='set -p fish_complete_path /usr/local/share/fish/vendor_completions.d'
grep -qF -- "$readme_line" "$here/../../README.md" || fail "the README does not give the fish line [$readme_line]"
got=$(fish_commands fish --init-command "$readme_line")
[[ $got == "$want" ]] || fail "fish with the README's line offers [$got]"
got=$(fish_commands env XDG_DATA_DIRS=/usr/local/share:/usr/share fish)
[[ $got == "$want" ]] || fail "fish with XDG_DATA_DIRS=/usr/local/share:/usr/share offers [$got]"
echo "zsh, bash and fish find the completions of a /usr/local install"
