#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/check-commit-subjects on a repository of its own: it passes
# subjects of up to 72 characters (counted as UTF-8 characters, not bytes),
# fails on one of 73 and names it, and looks only at the commits after its
# base, merges included.
#   check_commit_subjects_test.sh SOURCE_DIR
# Skipped (77) where git is not installed.
set -euo pipefail
check=$1/tools/check-commit-subjects
command -v git >/dev/null || { echo "check_commit_subjects_test: no git, skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "check_commit_subjects_test: $*" >&2
  exit 1
}

# Only the repository made here is ever touched: a ctest run from inside a
# git command (rebase --exec, a hook) inherits GIT_DIR and GIT_WORK_TREE,
# with which git init and commit would act on the enclosing repository.
while IFS= read -r variable; do unset "$variable"; done < <(compgen -e | grep '^GIT_')
export GIT_CEILING_DIRECTORIES=$work
export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@example.com
export GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@example.com
export GIT_CONFIG_NOSYSTEM=1 HOME=$work
cd "$work"
git init -q -b main repo
cd repo
[[ $(git rev-parse --absolute-git-dir) == "$work/repo/.git" ]] ||
  fail "git works on $(git rev-parse --absolute-git-dir), not on the repository made here"
commit() { git commit -q --allow-empty -m "$1"; }

# A subject of n characters: a start, then as many "x" as it takes.
export LC_ALL=C.UTF-8
subject() {
  local pad
  printf -v pad '%*s' $(($2 - ${#1})) ''
  printf '%s%s' "$1" "${pad// /x}"
}

commit "$(subject old: 90)"  # on main already: never checked
git checkout -q -b work
commit "$(subject 'short ' 10)"
commit "$(subject 'exactly: ' 72)"
# 72 characters, 73 bytes: the accent takes two.
commit "$(subject $'caf\xc3\xa9: ' 72)"
"$check" main >/dev/null 2>&1 || fail "refused subjects of at most 72 characters"

commit "$(subject 'too long: ' 73)"
if out=$("$check" main 2>&1); then fail "passed a subject of 73 characters"; fi
grep -q "73 characters, more than 72: too long: x" <<<"$out" ||
  fail "did not name the long subject: $out"
grep -q "old:" <<<"$out" && fail "checked a commit of the base: $out"

# A merge of a branch brings its commits, and its own subject, into the range.
git checkout -q -b side main
commit "$(subject 'side: ' 80)"
git checkout -q main
git merge -q --no-ff -m "$(subject 'merge: ' 75)" side
if out=$("$check" main~1 2>&1); then fail "passed a long merge and its branch"; fi
grep -q "merge: x" <<<"$out" || fail "did not name the merge: $out"
grep -q "side: x" <<<"$out" || fail "did not name the merged commit: $out"

"$check" no-such-base >/dev/null 2>&1 && fail "accepted a base that is no commit"
echo "check_commit_subjects_test: passed"
