#!/usr/bin/env bash
# Installs the build twice and checks what lands: once for use, into a prefix
# (the MIME and desktop databases there must then know Anvara's file types),
# and once staged for a package with DESTDIR (only the files Anvara ships,
# no database or cache). In both trees the desktop entry, the metainfo, the
# manual page and the bash completion must pass the desktop's validators
# without a warning.
#
#   install_check.sh BUILD_DIR WORK_DIR
set -uo pipefail
build=$1
work=$2
id=org.anvara.anvara
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for tool in cmake desktop-file-validate appstreamcli man groff update-mime-database update-desktop-database; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is missing; scripts/dependencies installs it"
    exit 1
  fi
done

# Checks the installed tree under ROOT (the prefix as seen on disk).
check_tree() {
  local root=$1 file out
  for file in bin/anvara bin/anvara-window share/man/man1/anvara.1 share/bash-completion/completions/anvara \
              share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
              share/icons/hicolor/scalable/apps/anvara.svg share/mime/packages/anvara.xml; do
    [ -f "$root/$file" ] || fail "$root/$file is not installed"
  done

  out=$(desktop-file-validate "$root/share/applications/$id.desktop" 2>&1)
  echo "desktop-file-validate $id.desktop: status $?, ${out:-no messages}"
  [ -z "$out" ] || fail "desktop-file-validate: $out"

  out=$(appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" 2>&1)
  local status=$?
  echo "appstreamcli validate --no-net $id.metainfo.xml: status $status, $out"
  if [ $status -ne 0 ] || grep -q '^[EW]:' <<<"$out"; then fail "appstreamcli validate: $out"; fi
  out=$(appstreamcli validate-tree --no-net "$root" 2>&1)
  status=$?
  echo "appstreamcli validate-tree --no-net: status $status, $out"
  if [ $status -ne 0 ] || grep -q '^ *[EW]:' <<<"$out"; then fail "appstreamcli validate-tree: $out"; fi

  # The files name each other: the binaries the metainfo provides, the icon
  # of the desktop entry, its file types in the MIME package and the metainfo.
  local metainfo=$root/share/metainfo/$id.metainfo.xml desktop=$root/share/applications/$id.desktop name
  for name in $(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo"); do
    [ -x "$root/bin/$name" ] || fail "the metainfo provides $name, which is not installed"
  done
  name=$(sed -n 's/^Icon=//p' "$desktop")
  [ -f "$root/share/icons/hicolor/scalable/apps/$name.svg" ] || fail "the desktop entry's icon $name is not installed"
  local types mediatypes
  types=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | sed '/^$/d' | sort)
  mediatypes=$(sed -n 's|.*<mediatype>\(.*\)</mediatype>.*|\1|p' "$metainfo" | sort)
  [ -n "$types" ] && [ "$types" = "$mediatypes" ] || fail "the desktop entry's types ($types) are not the metainfo's ($mediatypes)"
  for name in $types; do
    grep -q "<mime-type type=\"$name\">" "$root/share/mime/packages/anvara.xml" || fail "$name is not in the MIME package"
  done

  local version
  version=$("$root/bin/anvara" --version | cut -d' ' -f2)
  grep -q "<release version=\"$version\" date=\"[0-9-]*\"/>" "$root/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo's release is not anvara --version's $version"

  local page=$root/share/man/man1/anvara.1
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>&1 >/dev/null)
  [ -z "$out" ] || fail "man -l $page: $out"
  local heading
  for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES; do
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -qx "$heading" || fail "man -l $page shows no $heading"
  done
  echo "man -l anvara.1: $(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | wc -l) lines, ${out:-no messages}"

  out=$(bash --norc --noprofile -c 'source "$1" && complete -p anvara' _ "$root/share/bash-completion/completions/anvara" 2>&1)
  echo "bash completion: $out"
  [ "$out" = "complete -F _anvara anvara" ] || fail "sourcing the completion gives: $out"
}

# The prefix's MIME and desktop databases know Anvara's file types.
check_databases() {
  local prefix=$1
  grep -q '^application/x-anvara-model$' "$prefix/share/mime/types" 2>/dev/null ||
    fail "the MIME database in $prefix does not know application/x-anvara-model"
  grep -q ':\*\.key$' "$prefix/share/mime/globs2" 2>/dev/null || fail "the MIME database in $prefix has no *.key glob"
  grep -q "^application/x-anvara-model=$id.desktop;" "$prefix/share/applications/mimeinfo.cache" 2>/dev/null ||
    fail "the desktop database in $prefix does not open models with $id.desktop"
  echo "databases in $prefix: $(ls "$prefix/share/mime/mime.cache" "$prefix/share/applications/mimeinfo.cache" 2>&1 | tr '\n' ' ')"
}

rm -rf "$work"
mkdir -p "$work"

echo "== installed for use: cmake --install --prefix $work/prefix"
prefix=$work/prefix
if ! env -u DESTDIR cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "cmake --install --prefix $prefix failed"
fi
check_tree "$prefix"
check_databases "$prefix"

# An empty DESTDIR (`make install DESTDIR=`) is no staging either.
echo "== installed for use with an empty DESTDIR"
if ! DESTDIR= cmake --install "$build" --prefix "$work/prefix-empty-destdir" >"$work/install-empty-destdir.log" 2>&1; then
  cat "$work/install-empty-destdir.log"
  fail "DESTDIR= cmake --install failed"
fi
check_databases "$work/prefix-empty-destdir"

echo "== staged for a package: DESTDIR=$work/stage cmake --install --prefix /usr"
stage=$work/stage
if ! DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/stage.log" 2>&1; then
  cat "$work/stage.log"
  fail "DESTDIR=$stage cmake --install failed"
fi
check_tree "$stage/usr"
shipped=$(cd "$stage/usr/share" && find mime applications -type f | sort | tr '\n' ' ')
echo "shipped under share/mime and share/applications: $shipped"
[ "$shipped" = "applications/$id.desktop mime/packages/anvara.xml " ] ||
  fail "a staged install ships generated files: $shipped"
[ -z "$(find "$stage" -name mime.cache)" ] || fail "a staged install ships a mime.cache"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "every install check passed"
