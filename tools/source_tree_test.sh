#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The source checks (tools/check_ascii.sh, tools/check_format.sh) look at
# exactly the project's files in every kind of tree they run in, and fail on
# a fault planted there:
#   1. a git checkout;
#   2. a copy made by tools/export-tree inside that checkout's build/, as the
#      README's package build makes it, whose record names exactly the files
#      git names;
#   3. that copy packed as tools/release packs the source tarball, and
#      unpacked outside git, as a packager starts from it.
# Each tree also holds build trees (build/, obj-*/ with a musl-toolchain/)
# full of bytes above 0x7F and code laid out otherwise, which no check may
# see. A tree that is none of these is refused, not guessed at. The real
# tools run in a small repository of their own.
#   source_tree_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
command -v git >/dev/null || { echo "SKIPPED: git is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

repo=$work/repo
mkdir -p "$repo/tools" "$repo/src"
cp "$source_dir"/tools/{source-tree,export-tree,check_ascii.sh,check_format.sh} "$repo/tools/"
cp "$source_dir/.gitignore" "$source_dir/.clang-format" "$repo/"
printf 'int f() { return 1; }\n' >"$repo/src/a.cc"
printf 'Prose may hold any byte: caf\xc3\xa9.\n' >"$repo/README.md"
git -C "$repo" init -q
git -C "$repo" add -A
git -C "$repo" -c user.name=test -c user.email=test@example.invalid commit -q -m tree

# Build trees as the presets and dpkg-buildpackage leave them.
add_build_trees() {  # add_build_trees TREE
  local dir
  for dir in build/release/musl-toolchain/include obj-x86_64-linux-gnu obj-musl/musl-toolchain/include/c++; do
    mkdir -p "$1/$dir"
    printf 'int  g( ){return 2;} // caf\xc3\xa9\n' >"$1/$dir/generated.h"
    printf 'int  h( ){return 3;} // caf\xc3\xa9\n' >"$1/$dir/generated.c"
  done
}

format_checked=1
check_format_of() {  # check_format_of TREE: check_format.sh's output; 77 where it cannot run
  bash "$repo/tools/check_format.sh" "$1"
}

# Both checks pass on TREE, counting what they count in the checkout, and
# each fails on its planted fault, naming the file.
check_tree() {  # check_tree TREE WHAT
  local tree=$1 what=$2 out status
  out=$(bash "$repo/tools/check_ascii.sh" "$tree" 2>&1) || fail "$what: check_ascii fails: $out"
  [[ $out == "$ascii_count" ]] || fail "$what: check_ascii says [$out], not [$ascii_count]"
  cp "$tree/src/a.cc" "$work/a.cc"
  printf '// caf\xc3\xa9\n' >>"$tree/src/a.cc"
  if out=$(bash "$repo/tools/check_ascii.sh" "$tree" 2>&1); then fail "$what: a byte above 0x7F passes: $out"; fi
  [[ $out == *'src/a.cc:2:'* ]] || fail "$what: check_ascii does not name src/a.cc: $out"
  cp "$work/a.cc" "$tree/src/a.cc"

  ((format_checked)) || return 0
  status=0
  out=$(check_format_of "$tree" 2>&1) || status=$?
  ((status == 0)) || fail "$what: check_format fails: $out"
  [[ $out == "$format_count" ]] || fail "$what: check_format says [$out], not [$format_count]"
  printf 'int  g( ){return 2;}\n' >>"$tree/src/a.cc"
  if out=$(check_format_of "$tree" 2>&1); then fail "$what: a line laid out otherwise passes: $out"; fi
  [[ $out == *'check_format: src/a.cc differs'* ]] || fail "$what: check_format does not name src/a.cc: $out"
  cp "$work/a.cc" "$tree/src/a.cc"
}

echo "== a git checkout"
ascii_count=$(bash "$repo/tools/check_ascii.sh" "$repo" 2>&1) || fail "check_ascii on the checkout: $ascii_count"
[[ $ascii_count == 'check_ascii: 7 source files, all ASCII' ]] ||
  fail "the checkout's files are not those git names: $ascii_count"
status=0
format_count=$(check_format_of "$repo" 2>&1) || status=$?
if ((status == 77)); then
  echo "$format_count: only the ASCII check is tried"
  format_checked=0
elif ((status != 0)); then
  fail "check_format on the checkout: $format_count"
fi
add_build_trees "$repo"
check_tree "$repo" "the checkout"

echo "== a copy made by tools/export-tree inside the checkout's build/"
export=$repo/build/debian/tree-1.0
bash "$repo/tools/export-tree" "$export"
diff -u --label git --label .source-tree <(git -C "$repo" ls-files) \
  <(sed -n 's/^ [0-9a-f]\{64\}  //p' "$export/.source-tree") ||
  fail "the copy's record does not name the files git names"
grep -qx "Commit: $(git -C "$repo" rev-parse HEAD)" "$export/.source-tree" ||
  fail "the copy's record does not name the commit: $(grep '^Commit' "$export/.source-tree")"
(cd "$repo/build/debian" && tar --sort=name --owner=0 --group=0 --numeric-owner -cf - tree-1.0) |
  gzip -9n >"$work/tree-1.0.tar.gz"
add_build_trees "$export"
check_tree "$export" "the exported copy"

echo "== the source tarball unpacked outside git"
mkdir "$work/outside"
tar -xzf "$work/tree-1.0.tar.gz" -C "$work/outside"
unpacked=$work/outside/tree-1.0
add_build_trees "$unpacked"
check_tree "$unpacked" "the unpacked tarball"

echo "== a tree that is neither"
mkdir "$work/plain"
cp -r "$repo/src" "$repo/tools" "$work/plain/"
if out=$(bash "$repo/tools/check_ascii.sh" "$work/plain" 2>&1); then
  fail "check_ascii passes a tree it cannot know the files of: $out"
fi
[[ $out == *'neither the top folder of a git checkout nor a tree made by tools/export-tree'* ]] ||
  fail "check_ascii on a plain tree says: $out"
echo "the source checks see exactly the project's files in every tree"
