# shellcheck shell=bash
# Debian's own source packages, fetched with apt-get through a private copy of the
# machine's source list: the builds of the libraries for other targets (WebAssembly,
# Windows) start from the sources of the versions the native build links. The machine's
# apt set-up is neither read for packages nor changed. Needs packages.sh.

# shellcheck disable=SC2034 # for the scripts that source this file
QUAVLIN_DEBIAN_SOURCE_NEEDS=("dpkg-dev command:dpkg-source")

# quavlin_source_apt PROGRAM FOLDER ARGUMENT...: apt-get or apt-cache with the private
# list in FOLDER and its own lists and cache.
quavlin_source_apt() {
  local program="$1" apt="$2"
  shift 2
  "$program" -q -o "Dir::Etc::SourceList=$apt/sources.list" \
    -o "Dir::Etc::SourceParts=$apt/sources.list.d" -o "Dir::State::Lists=$apt/lists" \
    -o "Dir::Cache=$apt/cache" "$@"
}

# quavlin_source_lists FOLDER: writes the private list into FOLDER, each of the machine's
# entries again for source packages only, and reads the archive's index of them.
quavlin_source_lists() {
  local apt="$1" file
  rm -rf "$apt"
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
  # One-line entries: each "deb" line again as "deb-src".
  : >"$apt/sources.list"
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$file" ]] || continue
    sed -n -E 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >>"$apt/sources.list"
  done
  # deb822 entries: the same with their types set to source packages.
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$file" ]] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$file" >"$apt/sources.list.d/${file##*/}"
  done
  quavlin_source_apt apt-get "$apt" update >/dev/null
}

# quavlin_native_source LIBRARY HEADER: the source package, as "NAME VERSION", of the
# installed package whose HEADER (under the include folder that pkg-config gives for
# LIBRARY) the native build includes: libjpeg's is libjpeg62-turbo-dev's on Debian,
# libjpeg-turbo8-dev's on Ubuntu.
quavlin_native_source() {
  local header package
  header="$(pkg-config --variable=includedir "$1")/$2"
  package="$(dpkg-query -S "$header" | cut -d: -f1)"
  dpkg-query -W -f='${source:Package} ${source:Version}\n' "$package"
}

# quavlin_fetch_source APT-FOLDER INTO NAME VERSION: unpacks source package NAME into the
# folder INTO, and prints the version it unpacked: VERSION where the archive serves its
# source, otherwise the newest version whose source it serves (the archive's index can
# have moved on past the installed version, and a security update's source can be
# missing from a mirror for a while). Each version is fetched by an apt-get of its own,
# since one missing file fails the whole call. apt-get checks the files against the
# archive's signed index as it fetches.
quavlin_fetch_source() {
  local apt="$1" into="$2" name="$3" wanted="$4" version
  local versions=()
  mapfile -t versions < <(quavlin_source_apt apt-cache "$apt" showsrc --only-source "$name" \
    2>/dev/null | sed -n 's/^Version: //p' | sort -u -r -V)
  mkdir -p "$into"
  for version in "$wanted" "${versions[@]}"; do
    if (cd "$into" && quavlin_source_apt apt-get "$apt" source --only-source "$name=$version") \
      >/dev/null 2>&1; then
      if [[ "$version" != "$wanted" ]]; then
        echo "The source of $name $wanted is not served; building $name $version" >&2
      fi
      echo "$version"
      return 0
    fi
    rm -rf "${into:?}"/*
  done
  echo "apt-get source found no served source of $name" >&2
  return 1
}

# quavlin_unpacked_source INTO: the folder that apt-get source unpacked into INTO.
quavlin_unpacked_source() {
  find "$1" -mindepth 1 -maxdepth 1 -type d -print -quit
}
