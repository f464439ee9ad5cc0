#!/usr/bin/env bash
# Installs the build twice and checks what lands: once for use, into a prefix
# (the MIME and desktop databases there must then know Anvara's file types),
# and once staged for a package with DESTDIR (only the files Anvara ships,
# no database or cache). In both trees the desktop entry, the metainfo, the
# manual page and the bash completion must pass the desktop's validators
# without a warning, and the thumbnailer entry's command, run as a file
# manager runs it, must draw the sample and refuse a damaged model.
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

# Every tool the check runs has a time limit: one still running after a
# minute is killed, says so on standard error, and its check fails (an empty
# or odd answer, or a status of 137), instead of the whole test stalling.
limit=60
limited() {
  timeout -s KILL "$limit" "$@"
  local status=$?
  [ $status -eq 137 ] && echo "$* was still running after $limit s and was killed" >&2
  return $status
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
              share/icons/hicolor/scalable/apps/anvara.svg share/mime/packages/anvara.xml \
              share/thumbnailers/anvara.thumbnailer; do
    [ -f "$root/$file" ] || fail "$root/$file is not installed"
  done

  out=$(limited desktop-file-validate "$root/share/applications/$id.desktop" 2>&1)
  echo "desktop-file-validate $id.desktop: status $?, ${out:-no messages}"
  [ -z "$out" ] || fail "desktop-file-validate: $out"

  out=$(limited appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" 2>&1)
  local status=$?
  echo "appstreamcli validate --no-net $id.metainfo.xml: status $status, $out"
  if [ $status -ne 0 ] || grep -q '^[EW]:' <<<"$out"; then fail "appstreamcli validate: $out"; fi
  out=$(limited appstreamcli validate-tree --no-net "$root" 2>&1)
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
  version=$(limited "$root/bin/anvara" --version | cut -d' ' -f2)
  grep -q "<release version=\"$version\" date=\"[0-9-]*\"/>" "$root/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo's release is not anvara --version's $version"

  local page=$root/share/man/man1/anvara.1
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 limited man -l "$page" 2>&1 >/dev/null)
  [ -z "$out" ] || fail "man -l $page: $out"
  local heading
  for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES; do
    LC_ALL=C.UTF-8 MANWIDTH=80 limited man -l "$page" 2>/dev/null | grep -qx "$heading" || fail "man -l $page shows no $heading"
  done
  echo "man -l anvara.1: $(LC_ALL=C.UTF-8 MANWIDTH=80 limited man -l "$page" 2>/dev/null | wc -l) lines, ${out:-no messages}"

  out=$(limited bash --norc --noprofile -c 'source "$1" && complete -p anvara' _ "$root/share/bash-completion/completions/anvara" 2>&1)
  echo "bash completion: $out"
  [ "$out" = "complete -F _anvara anvara" ] || fail "sourcing the completion gives: $out"

  check_thumbnailer "$root"
}

# The width and height a PNG's header gives, as "WxH".
png_size() {
  local bytes
  bytes=($(od -An -tu1 -j16 -N8 "$1" 2>/dev/null))
  [ ${#bytes[@]} -eq 8 ] || return 1
  echo "$(( (bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3] ))x$(( (bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7] ))"
}

# The thumbnailer entry under ROOT: its group, its type the MIME package's
# model type, its TryExec found where the programs are installed, and its
# Exec line run as a file manager runs it (the field codes replaced by a
# size, the model's path and a new picture's path, no display): the sample
# gets a PNG of that size, a damaged model one line and status 1.
check_thumbnailer() {
  local root=$1 entry=$1/share/thumbnailers/anvara.thumbnailer
  [ -f "$entry" ] || return
  [ "$(head -n 1 "$entry")" = "[Thumbnailer Entry]" ] || fail "$entry does not start with [Thumbnailer Entry]"
  local types type
  types=$(sed -n 's/^MimeType=//p' "$entry" | tr ';' '\n' | sed '/^$/d')
  [ "$types" = "application/x-anvara-model" ] || fail "the thumbnailer's types are '$types', not the model's"
  for type in $types; do
    grep -q "<mime-type type=\"$type\">" "$root/share/mime/packages/anvara.xml" ||
      fail "the thumbnailer's $type is not in the MIME package"
  done
  local path=$root/bin:$PATH tryexec found
  tryexec=$(sed -n 's/^TryExec=//p' "$entry")
  found=$(PATH=$path command -v "$tryexec")
  [ "$found" = "$root/bin/anvara" ] || fail "the thumbnailer's TryExec '$tryexec' finds '$found', not $root/bin/anvara"

  local models=$work/thumbnailer-models out=$work/thumbnailer-out
  rm -rf "$models" "$out"
  mkdir -p "$models" "$out"
  cp "$build"/samples/hero.mby "$build"/samples/*.tga "$models"/
  head -c 200 "$models/hero.mby" >"$models/damaged.mby"
  local exec_line words word size model picture status err
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  for size in 128 256; do
    for model in hero damaged; do
      picture=$out/$model-$size.png
      read -ra words <<<"$exec_line"
      local command=()
      for word in "${words[@]}"; do
        case $word in
          %s) command+=("$size") ;;
          %i) command+=("$models/$model.mby") ;;
          %u) command+=("file://$models/$model.mby") ;;
          %o) command+=("$picture") ;;
          *) command+=("$word") ;;
        esac
      done
      err=$(cd "$out" && env -u DISPLAY -u WAYLAND_DISPLAY PATH="$path" timeout -s KILL "$limit" "${command[@]}" 2>&1 >/dev/null)
      status=$?
      if [ $model = hero ]; then
        echo "thumbnailer $size $model.mby: status $status, $(png_size "$picture" || echo 'no picture')${err:+, $err}"
        [ $status -eq 0 ] || fail "the thumbnailer's command for the sample at $size: status $status, $err"
        [ "$(png_size "$picture")" = "${size}x$size" ] || fail "the thumbnailer wrote no ${size}x$size PNG for the sample"
      else
        echo "thumbnailer $size $model.mby: status $status, $err"
        [ $status -eq 1 ] || fail "the thumbnailer's command for a damaged model: status $status, not 1"
        [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] && [ -n "$err" ] ||
          fail "the thumbnailer's refusal of a damaged model is not one line: $err"
        [ ! -e "$picture" ] || fail "the thumbnailer wrote a picture for a damaged model"
      fi
    done
  done
  [ "$(ls -A "$out" | sort | tr '\n' ' ')" = "hero-128.png hero-256.png " ] ||
    fail "the thumbnailer left more than its pictures: $(ls -A "$out" | tr '\n' ' ')"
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
if ! limited env -u DESTDIR cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "cmake --install --prefix $prefix failed"
fi
check_tree "$prefix"
check_databases "$prefix"

# An empty DESTDIR (`make install DESTDIR=`) is no staging either.
echo "== installed for use with an empty DESTDIR"
if ! DESTDIR= limited cmake --install "$build" --prefix "$work/prefix-empty-destdir" >"$work/install-empty-destdir.log" 2>&1; then
  cat "$work/install-empty-destdir.log"
  fail "DESTDIR= cmake --install failed"
fi
check_databases "$work/prefix-empty-destdir"

echo "== staged for a package: DESTDIR=$work/stage cmake --install --prefix /usr"
stage=$work/stage
if ! DESTDIR=$stage limited cmake --install "$build" --prefix /usr >"$work/stage.log" 2>&1; then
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
