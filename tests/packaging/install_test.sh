#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build tree into a temporary prefix and uses it: the exact set
# of files, the installed tool, each public header on its own, the consumer
# project through find_package (with the version rule and the urltext
# component; a program, and a shared object with the static library linked
# in) and through pkg-config, and the examples built against the package.
# Then a shared-library build of the library alone is installed and used
# the same way. Takes its inputs from the environment, which the test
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

# Exactly these files (and the list of them that tools/uninstall reads), and
# headers: every public one, and of internal/ only those that an installed
# header includes. The CMake targets file of the
# build type is named for it.
headers=$(cd "$SOURCE_DIR" && ls linkpeel/urltext/*.h linkpeel/base/*.h | grep -v '/record_builder\.h$'
          echo linkpeel/urltext/version.h)
internal=$(cd "$prefix/$INCLUDEDIR" && find linkpeel/urltext linkpeel/base -path '*/internal/*.h')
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
    "$LIBDIR/liblinkpeel_urltext.a" "$LIBDIR/liblinkpeel_base.a" \
    "$LIBDIR/pkgconfig/linkpeel-urltext.pc" \
    "$LIBDIR/cmake/linkpeel/"{linkpeel-config,linkpeel-config-version,linkpeel-targets}.cmake \
    "$LIBDIR/cmake/linkpeel/linkpeel-targets-BUILDTYPE.cmake" \
    "$DATADIR/linkpeel/install-manifest.txt"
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

# find_package against one temporary prefix only.
configure() {  # configure SOURCE BUILD PREFIX [-Dvar=value...]
  local source=$1 build=$2 from=$3
  shift 3
  cmake -S "$source" -B "$build" -G "$GENERATOR" "$@" \
    -DCMAKE_PREFIX_PATH="$from" -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_CXX_COMPILER="$CXX" \
    -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
    -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" >"$build.log" 2>&1
}
build() {  # build DIR WHAT
  cmake --build "$1" >"$1-build.log" 2>&1 || { cat "$1-build.log"; fail "building $2"; }
}
# use_package PREFIX NAME: the consumer, its shared object and the examples,
# built against the package in PREFIX and run.
use_package() {
  local from=$1 name=$2 out=$work/$2
  configure "$here/consumer" "$out-consumer" "$from" -DLINKPEEL_WANTED="$major.$minor" ||
    { cat "$out-consumer.log"; fail "$name: find_package($major.$minor COMPONENTS urltext)"; }
  build "$out-consumer" "the $name consumer"
  [[ $("$out-consumer/consumer" "${urls[@]}") == "$expected" ]] ||
    fail "the $name consumer printed: $("$out-consumer/consumer" "${urls[@]}")"
  [[ $("$out-consumer/plugin_consumer" "${urls[@]}") == "$expected" ]] ||
    fail "the $name shared object printed: $("$out-consumer/plugin_consumer" "${urls[@]}")"
  configure "$SOURCE_DIR/examples" "$out-examples" "$from" ||
    { cat "$out-examples.log"; fail "$name: configuring the examples"; }
  build "$out-examples" "the $name examples"
  bash "$SOURCE_DIR/examples/check_examples.sh" "$out-examples" >/dev/null ||
    fail "the $name examples: $(bash "$SOURCE_DIR/examples/check_examples.sh" "$out-examples")"
}

IFS=. read -r major minor _ <<<"$VERSION"
use_package "$prefix" static

# A component the package does not have fails, and says why.
if configure "$here/consumer" "$work/unknown" "$prefix" -DLINKPEEL_COMPONENTS="urltext;nosuch"; then
  fail "find_package(COMPONENTS nosuch) succeeded"
fi
grep -q "linkpeel has no component nosuch: its one component is urltext" "$work/unknown.log" ||
  { cat "$work/unknown.log"; fail "find_package(COMPONENTS nosuch) failed without the reason"; }

# An older release that breaks compatibility: before 1.0 each minor version,
# from 1.0 on each major version.
if ((major == 0)); then older=0.$((minor - 1)); else older=$((major - 1)).0; fi
if ((major > 0 || minor > 0)); then
  if configure "$here/consumer" "$work/older" "$prefix" -DLINKPEEL_WANTED="$older"; then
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
  # The Cflags choose no language standard, which would override the user's
  # own: the consumer builds as C++20 and as C++23 alike.
  [[ $(pkg-config --cflags linkpeel-urltext) != *-std=* ]] ||
    fail "the pkg-config Cflags choose a standard: $(pkg-config --cflags linkpeel-urltext)"
  # clang 14 knows C++23 only by its draft name.
  cxx23=c++23
  "$CXX" -std=c++23 -x c++ -fsyntax-only /dev/null 2>/dev/null || cxx23=c++2b
  for std in c++20 "$cxx23"; do
    # shellcheck disable=SC2046,SC2086
    "$CXX" $CXXFLAGS -std=$std "$here/consumer/main.cc" $(pkg-config --cflags --libs linkpeel-urltext) \
      $LDFLAGS -o "$work/pc-consumer" || fail "building the consumer with pkg-config as $std"
    [[ $("$work/pc-consumer" "${urls[@]}") == "$expected" ]] || fail "the pkg-config consumer's output ($std)"
  done
  # Below C++20 the headers stop at their one line.
  # shellcheck disable=SC2046,SC2086
  if "$CXX" $CXXFLAGS -std=c++17 -fsyntax-only "$here/consumer/main.cc" \
      $(pkg-config --cflags linkpeel-urltext) 2>"$work/cxx17.log"; then
    fail "the consumer compiles as C++17"
  fi
  grep -q 'linkpeel::urltext needs C++20 (-std=c++20)' "$work/cxx17.log" ||
    { cat "$work/cxx17.log"; fail "a C++17 build is not told that C++20 is needed"; }
else
  echo "pkg-config is not installed: its file is installed but not tried"
fi

# The shared library: a build of the library alone, installed by the dev
# component. It carries its SONAME, exports nothing but the interface (all
# of it in linkpeel::urltext, and of internal:: only what the inline code of
# the headers calls), and consumers link it rather than a copy.
shared=$work/shared
shared_prefix=$work/shared-prefix
cmake -S "$SOURCE_DIR" -B "$shared" -G "$GENERATOR" -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF \
  -DLINKPEEL_EXAMPLES=OFF -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_CXX_FLAGS="$CXXFLAGS" \
  -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" >"$shared.log" 2>&1 ||
  { cat "$shared.log"; fail "configuring the shared build"; }
cmake --build "$shared" --target linkpeel_urltext linkpeel_packaging_files >"$shared-build.log" 2>&1 ||
  { cat "$shared-build.log"; fail "building the shared library"; }
cmake --install "$shared" --component dev --prefix "$shared_prefix" >"$shared-install.log" ||
  { cat "$shared-install.log"; fail "installing the shared library"; }
# Each library of the shared build: the URL library and the base library
# under it, which exports Result's failure function for the inline code of
# its header.
check_shared() {  # check_shared NAME INTERNAL_ALLOWED
  local name=$1 allowed=$2
  local soname=liblinkpeel_$name.so.$major.$minor
  local library=$shared_prefix/$LIBDIR/liblinkpeel_$name.so.$VERSION
  [[ -f $library ]] || fail "no $LIBDIR/liblinkpeel_$name.so.$VERSION installed"
  [[ $(readlink "$shared_prefix/$LIBDIR/$soname") == "liblinkpeel_$name.so.$VERSION" ]] ||
    fail "no $soname link"
  [[ $(readlink "$shared_prefix/$LIBDIR/liblinkpeel_$name.so") == "$soname" ]] ||
    fail "no liblinkpeel_$name.so link"
  [[ ! -e $shared_prefix/$LIBDIR/liblinkpeel_$name.a ]] ||
    fail "the shared build installed a static library liblinkpeel_$name.a"
  if command -v readelf >/dev/null && command -v c++filt >/dev/null; then
    readelf -d "$library" | grep -q "Library soname: \[$soname\]" || fail "the SONAME is not $soname"
    # Weak symbols are the standard library's templates instantiated here.
    exported=$(nm -D --defined-only "$library" | awk '$2 !~ /^[WVu]$/ {print $3}' | c++filt |
               grep -v '^_init$\|^_fini$' | sort -u)
    # The library's own std::hash specialisations are its interface too.
    stray=$(grep -v "^linkpeel::$name::" <<<"$exported" |
            grep -v "^std::hash<linkpeel::$name::" |
            grep -v "^\(typeinfo\|vtable\) for linkpeel::$name::" || true)
    [[ -z $stray ]] || fail "liblinkpeel_$name exports more than its interface:
$stray"
    internal=$(grep "^linkpeel::$name::internal::" <<<"$exported" | grep -v "$allowed" || true)
    [[ -z $internal ]] || fail "liblinkpeel_$name exports internal functions:
$internal"
  else
    echo "readelf or c++filt is not installed: the shared library's symbols are not checked"
  fi
}
# Both export what the inline code of their headers calls: the borrowing
# percent coding's templates, Result's failure function.
check_shared urltext '^linkpeel::urltext::internal::\(encodeView\|decodeView\)('
check_shared base '^linkpeel::base::internal::failResultAccess('
if command -v c++filt >/dev/null; then
  # Read whole first: grep -q stopping early would fail the pipeline.
  exported=$(nm -D --defined-only "$shared_prefix/$LIBDIR/liblinkpeel_urltext.so.$VERSION" |
             awk '{print $3}' | c++filt)
  grep -q '^linkpeel::urltext::parseURLText(' <<<"$exported" || fail "parseURLText is not exported"
fi
soname=liblinkpeel_urltext.so.$major.$minor
use_package "$shared_prefix" shared
readelf -d "$work/shared-consumer/consumer" | grep -q "Shared library: \[$soname\]" ||
  fail "the consumer of the shared build does not link $soname"
