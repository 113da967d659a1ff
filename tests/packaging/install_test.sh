#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build tree into a temporary prefix and uses it: the exact set
# of files, the installed tool, each public header on its own, the consumer
# project through find_package (with the version rule) and through
# pkg-config. Takes its inputs from the environment, which the test
# definition sets:
#   BUILD_DIR SOURCE_DIR VERSION GENERATOR CXX CXXFLAGS LDFLAGS
#   BINDIR LIBDIR INCLUDEDIR MANDIR DATADIR (as GNUInstallDirs gives them)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$BUILD_DIR" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log"; fail "cmake --install"; }

# Exactly these files, and headers: every public one, and of internal/ only
# those that an installed header includes. The CMake targets file of the
# build type is named for it.
headers=$(cd "$SOURCE_DIR" && ls linkpeel/urltext/*.h)
internal=$(cd "$prefix/$INCLUDEDIR" && find linkpeel/urltext -path '*/internal/*.h')
for header in $internal; do
  grep -rqF "#include \"$header\"" "$prefix/$INCLUDEDIR" ||
    fail "$header is installed, but no installed header includes it"
done
headers=$(printf '%s\n' "$headers" "$internal" | sed '/^$/d')
want=$(
  printf '%s\n' "$BINDIR/linkpeel" "$MANDIR/man1/linkpeel.1.gz" \
    "$DATADIR/bash-completion/completions/linkpeel" \
    "$DATADIR/zsh/site-functions/_linkpeel" \
    "$DATADIR/fish/vendor_completions.d/linkpeel.fish" \
    "$LIBDIR/liblinkpeel_urltext.a" "$LIBDIR/pkgconfig/linkpeel-urltext.pc" \
    "$LIBDIR/cmake/linkpeel/"{linkpeel-config,linkpeel-config-version,linkpeel-targets}.cmake \
    "$LIBDIR/cmake/linkpeel/linkpeel-targets-BUILDTYPE.cmake"
  sed "s|^|$INCLUDEDIR/|" <<<"$headers"
)
got=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' |
      sed -E 's/linkpeel-targets-[a-z]+\.cmake$/linkpeel-targets-BUILDTYPE.cmake/')
diff -u --label expected --label installed <(LC_ALL=C sort <<<"$want") <(LC_ALL=C sort <<<"$got") ||
  fail "the installed files differ"

# The installed tool prints what the built one does; the man page is the source.
cmp <("$prefix/$BINDIR/linkpeel" --help) <("$BUILD_DIR/bin/linkpeel" --help) ||
  fail "the installed linkpeel prints another help screen"
cmp <(gzip -dc "$prefix/$MANDIR/man1/linkpeel.1.gz") "$SOURCE_DIR/packaging/linkpeel.1" ||
  fail "the installed man page is not packaging/linkpeel.1"

# Each installed header compiles by itself against the installed headers
# alone: one that includes an internal header that is not installed fails
# here (cmake/install.cmake lists the internal headers to install).
for header in $headers; do
  # shellcheck disable=SC2086  # CXXFLAGS is a list of flags
  echo "#include \"$header\"" | "$CXX" $CXXFLAGS -std=c++20 -fsyntax-only \
    -I"$prefix/$INCLUDEDIR" -x c++ - || fail "$header does not compile on its own"
done

urls=('FTP://h/a b' 'ftp://u%7e@h/a%2Fb?q#f' 'ftp://h:x/')
expected='ftp://h/a%20b
ftp://u~@h/a%2Fb?q#f
error: parse ftp://h:x/: invalid port ":x" after host'

# find_package against the temporary prefix only.
configure() {  # configure BUILD WANTED_VERSION
  cmake -S "$here/consumer" -B "$1" -G "$GENERATOR" -DLINKPEEL_WANTED="$2" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_CXX_COMPILER="$CXX" \
    -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >"$1.log" 2>&1
}
IFS=. read -r major minor _ <<<"$VERSION"
configure "$work/consumer" "$major.$minor" || { cat "$work/consumer.log"; fail "find_package($major.$minor)"; }
cmake --build "$work/consumer" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "building the consumer"; }
[[ $("$work/consumer/consumer" "${urls[@]}") == "$expected" ]] ||
  fail "the consumer printed: $("$work/consumer/consumer" "${urls[@]}")"
# An older release that breaks compatibility: before 1.0 each minor version,
# from 1.0 on each major version.
if ((major == 0)); then older=0.$((minor - 1)); else older=$((major - 1)).0; fi
if ((major > 0 || minor > 0)); then
  if configure "$work/older" "$older"; then
    fail "find_package($older) accepted version $VERSION"
  fi
  grep -q "compatible with requested version \"$older\"" "$work/older.log" ||
    { cat "$work/older.log"; fail "find_package($older) failed for another reason"; }
fi

# pkg-config, limited to the temporary prefix.
if command -v pkg-config >/dev/null; then
  export PKG_CONFIG_LIBDIR=$prefix/$LIBDIR/pkgconfig
  [[ $(pkg-config --modversion linkpeel-urltext) == "$VERSION" ]] || fail "pkg-config --modversion"
  [[ $(pkg-config --variable=prefix linkpeel-urltext) == "$prefix" ]] ||
    fail "the pkg-config file names the prefix $(pkg-config --variable=prefix linkpeel-urltext), not $prefix"
  # shellcheck disable=SC2046,SC2086
  "$CXX" $CXXFLAGS -std=c++20 "$here/consumer/main.cc" $(pkg-config --cflags --libs linkpeel-urltext) \
    $LDFLAGS -o "$work/pc-consumer" || fail "building the consumer with pkg-config"
  [[ $("$work/pc-consumer" "${urls[@]}") == "$expected" ]] || fail "the pkg-config consumer's output"
else
  echo "pkg-config is not installed: its file is installed but not tried"
fi
