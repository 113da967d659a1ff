#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build tree with cmake --install and removes it with
# tools/uninstall, and checks that nothing is left behind and nothing else
# is touched:
#   1. new prefixes: the whole install, and the two components one after the
#      other; the list each prefix keeps names exactly what is in it, one
#      install does not overwrite another prefix's list, and after the
#      uninstall each prefix is as empty as before;
#   2. a staged root (DESTDIR) laid out as Debian 12's /usr/local, holding
#      another program's files: afterwards the tree is as it was, its empty
#      folders (bin, include, lib, ...) kept, a folder the install made but
#      another program now uses kept, and a user who cannot write there told
#      to use sudo;
#   3. as root: a ~/.local owned by a user, uninstalled by that user, and
#      through sudo (sudo -u) where sudo is installed;
#   4. as root: a build tree of a user's, installed from by root and then by
#      that user into ~/.local, in the README's order.
#   uninstall_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
uninstall=$source_dir/tools/uninstall
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"  # part 3's user walks through it
# That user runs a copy of tools/uninstall in $work: the checkout may lie
# where the user cannot reach it (under /root).
install -m 755 "$uninstall" "$work/uninstall"
fail() { echo "FAIL: $*"; exit 1; }

# Every path under DIR with its type, mode and link target, and the bytes of
# each file.
snapshot() {
  (cd "$1" && find . -mindepth 1 -printf '%y %m %p -> %l\n' | LC_ALL=C sort &&
     find . -type f -exec sha256sum -- {} + | LC_ALL=C sort -k2)
}
install_into() {  # install_into PREFIX [cmake --install options...]
  local prefix=$1
  shift
  cmake --install "$build" --prefix "$prefix" "$@" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install --prefix $prefix $*"; }
}
uninstall_from() {  # uninstall_from PREFIX: tools/uninstall, which must succeed
  "$uninstall" "$1" >"$work/uninstall.log" 2>&1 ||
    { cat "$work/uninstall.log"; fail "tools/uninstall $1"; }
}
manifest_of() { echo "$1/share/linkpeel/install-manifest.txt"; }
# What a list names, files and folders, against what is in a prefix that was
# empty before.
check_list() {  # check_list PREFIX WHAT
  local listed present
  listed=$(grep -v '^#' "$(manifest_of "$1")" | LC_ALL=C sort)
  present=$(cd "$1" && find . -mindepth 1 \( -type d -printf '%P/\n' \) -o -printf '%P\n' | LC_ALL=C sort)
  diff -u --label listed --label installed <(echo "$listed") <(echo "$present") ||
    fail "$2: the list in $1 does not name exactly what is installed there"
}

echo "== new prefixes"
whole=$work/whole
parts=$work/parts
mkdir "$whole" "$parts"
install_into "$whole"
check_list "$whole" "the whole install"
grep -qx 'bin/linkpeel' "$(manifest_of "$whole")" || fail "the list has no bin/linkpeel"
grep -qx 'include/linkpeel/urltext/internal/' "$(manifest_of "$whole")" ||
  fail "the list has not the folder include/linkpeel/urltext/internal/ that the install made"
cp "$(manifest_of "$whole")" "$work/whole.list"
install_into "$whole"
cmp -s "$(manifest_of "$whole")" "$work/whole.list" || fail "installing twice changed the list"

install_into "$parts" --component linkpeel
check_list "$parts" "the linkpeel component"
! grep -q '^include/\|^lib/' "$(manifest_of "$parts")" || fail "the linkpeel component lists the library"
cmp -s "$(manifest_of "$whole")" "$work/whole.list" || fail "an install into another prefix changed this one's list"
install_into "$parts" --component dev
check_list "$parts" "the linkpeel component, then dev"
cmp -s "$(manifest_of "$parts")" "$work/whole.list" ||
  fail "the two components one after the other list other files than the whole install"

"$uninstall" --dry-run "$whole" >"$work/dry-run.log"
grep -qx "would remove $whole/bin/linkpeel" "$work/dry-run.log" || fail "--dry-run does not name bin/linkpeel"
cmp -s "$(manifest_of "$whole")" "$work/whole.list" || fail "--dry-run removed something"
for prefix in "$whole" "$parts"; do
  uninstall_from "$prefix"
  [[ -z $(ls -A "$prefix") ]] || fail "tools/uninstall left in $prefix: $(cd "$prefix" && find . -mindepth 1)"
done
if "$uninstall" "$whole" >"$work/again.log" 2>&1; then fail "a second tools/uninstall found a list"; fi
grep -q 'no list of installed files' "$work/again.log" || fail "a second uninstall says: $(cat "$work/again.log")"

echo "== a staged /usr/local as Debian 12 makes it, with another program in it"
stage=$work/stage
local_dir=$stage/usr/local
mkdir -p "$local_dir"/{bin,etc,games,include,lib,sbin,src,share/man/man1,share/zsh/site-functions}
ln -s share/man "$local_dir/man"
echo other >"$local_dir/bin/other"
echo other >"$local_dir/share/man/man1/other.1"
echo other >"$local_dir/share/zsh/site-functions/_other"
before=$(snapshot "$stage")
DESTDIR=$stage install_into /usr/local
manifest=$(manifest_of "$local_dir")
! grep -qF "$stage" "$manifest" || fail "the list names the staging root: $(grep -F "$stage" "$manifest")"
for kept in bin/ share/ share/man/ share/man/man1/ share/zsh/site-functions/ lib/ include/; do
  ! grep -qx "$kept" "$manifest" || fail "the list names $kept, which was there before the install"
done
grep -qx 'share/zsh/site-functions/_linkpeel' "$manifest" || fail "no zsh completion in share/zsh/site-functions"

# A user who cannot write there is told how; nothing is removed.
if (($(id -u) == 0)); then
  if setpriv --reuid=65534 --regid=65534 --clear-groups env DESTDIR="$stage" "$work/uninstall" /usr/local \
       >"$work/denied.log" 2>&1; then
    fail "tools/uninstall succeeded for a user who cannot write to the prefix"
  fi
  grep -qF 'sudo tools/uninstall /usr/local' "$work/denied.log" ||
    fail "a user who cannot remove the files is not told to use sudo: $(cat "$work/denied.log")"
  [[ -f $local_dir/bin/linkpeel && -f $manifest ]] || fail "the denied uninstall removed files"
fi

# A folder the install made that another program uses now is kept.
mkdir -p "$local_dir/lib/pkgconfig"
echo other >"$local_dir/lib/pkgconfig/other.pc"
DESTDIR=$stage uninstall_from /usr/local
grep -qx "tools/uninstall: kept the folder $local_dir/lib/pkgconfig, which holds other files" "$work/uninstall.log" ||
  fail "tools/uninstall did not say it kept lib/pkgconfig: $(cat "$work/uninstall.log")"
rm -r "$local_dir/lib/pkgconfig"
diff -u --label before --label after <(echo "$before") <(snapshot "$stage") ||
  fail "install and uninstall changed the staged /usr/local"

if (($(id -u) != 0)); then
  echo "not root: a ~/.local of another user is not tried"
  echo "install and uninstall leave nothing behind"
  exit 0
fi

echo "== a user's ~/.local, uninstalled by that user"
home=$work/home
mkdir "$home"
as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups env -i HOME="$home" PATH=/usr/bin:/bin)
install_into "$home/.local"
chown -R 65534:65534 "$home"
"${as_user[@]}" "$work/uninstall" "$home/.local" >"$work/user.log" 2>&1 ||
  { cat "$work/user.log"; fail "the user's tools/uninstall ~/.local"; }
[[ -z $(ls -A "$home/.local") ]] || fail "the user's uninstall left: $(cd "$home/.local" && find . -mindepth 1)"

if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  echo "== through sudo: a user's ~/.local, and the staged /usr/local as root"
  install_into "$home/.local"
  chown -R 65534:65534 "$home"
  sudo -n -u "#65534" "$work/uninstall" "$home/.local" >"$work/sudo.log" 2>&1 ||
    { cat "$work/sudo.log"; fail "sudo -u USER tools/uninstall ~/.local"; }
  [[ -z $(ls -A "$home/.local") ]] || fail "sudo -u USER tools/uninstall left: $(cd "$home/.local" && find . -mindepth 1)"
  DESTDIR=$stage install_into /usr/local
  sudo -n DESTDIR="$stage" "$uninstall" /usr/local >"$work/sudo.log" 2>&1 ||
    { cat "$work/sudo.log"; fail "sudo tools/uninstall /usr/local"; }
  diff -u --label before --label after <(echo "$before") <(snapshot "$stage") ||
    fail "install and sudo tools/uninstall changed the staged /usr/local"
else
  echo "sudo is not installed (or asks for a password): tools/uninstall is not tried through it"
fi

# The build tree is lent to the user for this part: the folders where
# cmake --install writes (its top, for CMake's own list, and the one of the
# pkg-config file) are the user's, as in a tree the user built. Everything
# else in it the user only reads.
if "${as_user[@]}" test -r "$build/cmake_install.cmake" -a -x "$build/bin"; then
  echo "== a user's build tree: installed from by root, then by the user"
  owner=$(stat -c %u:%g "$build")
  lists=("$build"/install_manifest*.txt)
  saved=$work/saved-lists
  mkdir "$saved"
  for list in "${lists[@]}"; do [[ -f $list ]] && mv "$list" "$saved/"; done
  lent=("$build" "$build/packaging/pkgconfig")
  give_back() {
    chown "$owner" "$build"
    chown -R "$owner" "$build/packaging/pkgconfig"
    rm -f "$build"/install_manifest*.txt
    for list in "$saved"/*; do [[ -f $list ]] && mv "$list" "$build/"; done
    return 0
  }
  trap 'give_back; rm -rf "$work"' EXIT
  chown 65534:65534 "${lent[@]}"
  rm -rf "$home"
  mkdir "$home"
  chown 65534:65534 "$home"
  for component in linkpeel ""; do
    list=install_manifest${component:+_$component}.txt
    install_into "$work/root-prefix" ${component:+--component "$component"}
    [[ $(stat -c %u "$build/$list") == 65534 ]] || fail "root's install made the build tree's $list root's"
    "${as_user[@]}" cmake --install "$build" ${component:+--component "$component"} --prefix "$home/.local" \
      >"$work/user-install.log" 2>&1 ||
      { cat "$work/user-install.log"; fail "the user's install ${component:-of everything} after root's, from the user's tree"; }
  done
  [[ -x $home/.local/bin/linkpeel && -f $home/.local/lib/pkgconfig/linkpeel-urltext.pc ]] ||
    fail "the user's install put no tool or pkg-config file into ~/.local"
  grep -qx "prefix=$home/.local" "$home/.local/lib/pkgconfig/linkpeel-urltext.pc" ||
    fail "the user's pkg-config file names another prefix: $(grep '^prefix=' "$home/.local/lib/pkgconfig/linkpeel-urltext.pc")"
  give_back
  trap 'rm -rf "$work"' EXIT
else
  echo "the user cannot read $build: a user's build tree is not tried"
fi
echo "install and uninstall leave nothing behind"
