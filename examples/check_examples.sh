#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the examples built in DIR and compares what they print, and their
# exit status, with what they must print. A cross-built DIR is run through
# the EMULATOR command given after it.
#   check_examples.sh DIR [EMULATOR...]
set -euo pipefail
dir=$1
shift
emulator=("$@")
fail() { echo "FAIL: $*"; exit 1; }

# expect NAME STATUS EXPECTED COMMAND...: runs COMMAND, checks both.
expect() {
  local name=$1 want_status=$2 want=$3
  shift 3
  local got status=0
  got=$("$@") || status=$?
  [[ $got == "$want" ]] || fail "$name printed:
$got
instead of:
$want"
  [[ $status == "$want_status" ]] || fail "$name exited $status, not $want_status"
}

expect components 0 'scheme:   https
user:     ann
password: pw
host:     [::1]:8080
hostname: ::1
port:     8080
path:     /a b
query:    q=1
fragment: top
scheme:   urn
opaque:   isbn:0451450523
path:     ' \
  "${emulator[@]}" "$dir/example_components" 'https://ann:pw@[::1]:8080/a%20b?q=1#top' 'urn:isbn:0451450523'

expect "components on a bad URL" 1 'error: parse ftp://a b/: invalid character " " in host name' \
  "${emulator[@]}" "$dir/example_components" 'ftp://a b/'

expect normalise 1 'http://h/a%20b
ftp://u~@h/a%2Fb?q#f

error: parse ftp://h:x/: invalid port ":x" after host
ssh://[fe80::1%25en0]:22/' \
  "${emulator[@]}" "$dir/example_normalise" < <(printf '%s\n' 'HTTP://h/a b' 'ftp://u%7e@h/a%2Fb?q#f' '' \
                                   'ftp://h:x/' 'ssh://[fe80::1%25en0]:22/')

expect decode_segment 1 $'a/b\ncaf\xc3\xa9\na+b\nerror: invalid URL escape "%zz"' \
  "${emulator[@]}" "$dir/example_decode_segment" 'a%2Fb' 'caf%C3%A9' 'a+b' '%zz'
expect edit 0 'https://h:8443/docs/a%2Fb%20c?q=1&page=2#top' \
  "${emulator[@]}" "$dir/example_edit" 'http://h/docs/?q=1' scheme=https port=8443 \
  push='a/b c' param=page=2 fragment=top

expect "edit, pairs and normal form" 0 'http://ann@example.com/a/~b?x=2&y=3' \
  "${emulator[@]}" "$dir/example_edit" 'HTTP://Example.COM:80/a/./%7eb?x=1&z=0&x=9' \
  param=x=2 erase=z append=y=3 user=ann normalize

expect "edit refused" 1 'error: set host "a/b": invalid character "/" in host name' \
  "${emulator[@]}" "$dir/example_edit" 'http://h/' host=a/b

expect "edit of a written path" 0 'ftp://h/a%2fb%20c' \
  "${emulator[@]}" "$dir/example_edit" 'ftp://h/x' 'escaped-path=/a%2fb c'
echo "the examples print what they must"
