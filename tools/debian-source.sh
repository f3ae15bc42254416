# shellcheck shell=bash
# Fetches and unpacks one of Debian's source packages without touching the system's apt
# configuration (source this file; the scripts that build dependencies from Debian's
# sources share it).
#   debian_source SOURCE VERSION STATE DEST
# unpacks source package SOURCE of exactly VERSION into the folder DEST (replaced), with
# a private apt state under STATE/apt: the system's package sources, as source entries.

debian_source() {
  local name=$1 version=$2 apt=$3/apt dest=$4 f work
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/archives/partial"
  rm -f "$apt/sources.list.d/"*
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    case "$f" in
      *.sources) sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt/sources.list.d/$(basename "$f")" ;;
      *) sed -nE 's/^deb[[:space:]]+/deb-src /p' "$f" >"$apt/sources.list.d/$(basename "$f" .list)-src.list" ;;
    esac
  done
  local opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
              -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache::Archives=$apt/archives"
              -o "APT::Sandbox::User=root")
  # Other repositories without source packages may fail here; Debian's are what counts.
  apt-get "${opts[@]}" update -qq || true
  work=$(mktemp -d "$3/src.XXXXXX")
  if ! (cd "$work" && apt-get "${opts[@]}" source --download-only -qq "$name=$version" &&
        dpkg-source -x --no-check ./*.dsc unpacked >/dev/null); then
    rm -rf "$work"
    echo "could not fetch Debian's source package $name $version" >&2
    return 1
  fi
  rm -rf "$dest"
  mkdir -p "$(dirname "$dest")"
  mv "$work/unpacked" "$dest"
  rm -rf "$work"
}
