#!/usr/bin/env bash
# The packages for Windows users, from the programs tools/build-windows.sh built: for one
# bitness, the portable zip pcie-krt-utils-VERSION-win64.zip (win32 for i686) and the
# installer pcie-krt-utils-VERSION-win64.msi (made with msitools' wixl from
# packaging/windows/pcie-krt-utils.wxs), both in build-windows/ unless --out says where.
# With a certificate, the programs, the driver library and the installer are signed.
#
#   tools/package-windows.sh [--arch x86_64|i686] [--bin DIR] [--out DIR]
#                            [--cert CERT --key KEY | --pkcs12 FILE] [--timestamp URL]
#
#   --arch       the programs' bitness (default x86_64); the 32-bit build is the one for
#                the card maker's driver
#   --bin        where the programs are (default: that bitness's build by
#                tools/build-windows.sh, as tools/windows-builds.sh names it)
#   --cert/--key a code-signing certificate (chain) and its private key, PEM or DER
#   --pkcs12     the certificate and key in one .pfx/.p12 file instead
#   --timestamp  a time-stamping service (RFC 3161), so that signatures outlive the
#                certificate; a release should have one
# The key's password, if it has one, comes from SIGN_PASSWORD in the environment.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

arch=x86_64
bin=
out=$top/build-windows
cert='' key='' pkcs12='' timestamp=''
usage() { sed -n '2,/^set -euo/p' "$0" | sed -e '/^set -euo/d' -e 's/^# \{0,1\}//' >&2; exit 2; }
while [ $# -gt 0 ]; do
  case "$1" in
    --arch) arch=${2:?}; shift 2 ;;
    --bin) bin=${2:?}; shift 2 ;;
    --out) out=${2:?}; shift 2 ;;
    --cert) cert=${2:?}; shift 2 ;;
    --key) key=${2:?}; shift 2 ;;
    --pkcs12) pkcs12=${2:?}; shift 2 ;;
    --timestamp) timestamp=${2:?}; shift 2 ;;
    -h|--help) usage ;;
    *) echo "package-windows.sh: unknown argument '$1'" >&2; usage ;;
  esac
done
if [ -z "$bin" ]; then
  # shellcheck source=tools/windows-builds.sh
  source "$top/tools/windows-builds.sh"
  bin=$(windows_bin_dir "$arch") || exit 2
fi

case "$arch" in
  x86_64) bits=win64 wixarch=x64 programfiles=ProgramFiles64Folder systemfolder=System64Folder win64=yes
          objformat=pei-x86-64 ;;
  i686) bits=win32 wixarch=x86 programfiles=ProgramFilesFolder systemfolder=SystemFolder win64=no
        objformat=pei-i386 ;;
  *) echo "package-windows.sh: --arch is x86_64 or i686, not '$arch'" >&2; exit 2 ;;
esac
if [ -n "$cert$key" ] && { [ -z "$cert" ] || [ -z "$key" ]; }; then
  echo "package-windows.sh: --cert and --key go together" >&2; exit 2
fi
if [ -n "$pkcs12" ] && [ -n "$cert" ]; then
  echo "package-windows.sh: --pkcs12 or --cert/--key, not both" >&2; exit 2
fi

# The project's one version: the newest entry of debian/changelog, without its Debian revision.
version=$(sed -nE '1s/^[^ ]+ \(([0-9]+\.[0-9]+\.[0-9]+)(-[^)]*)?\).*/\1/p' "$top/debian/changelog")
[ -n "$version" ] || { echo "package-windows.sh: no version in debian/changelog" >&2; exit 1; }

programs=(settings.exe switchbox.exe cardguide.exe krtio.exe)
simulator=(CARDDRV.dll cardsim.exe)
for f in "${programs[@]}" "${simulator[@]}"; do
  [ -f "$bin/$f" ] || { echo "package-windows.sh: $bin/$f is missing (tools/build-windows.sh builds it)" >&2; exit 1; }
  # A 32-bit program beside a 64-bit package (or the reverse) would not find its driver.
  if ! "$arch-w64-mingw32-objdump" -f "$bin/$f" | grep -q "file format $objformat"; then
    echo "package-windows.sh: $bin/$f is not an $arch program" >&2; exit 1
  fi
done

sign() {
  [ -n "$cert$pkcs12" ] || return 0
  local file=$1 signer
  if [ -n "$pkcs12" ]; then signer=(-pkcs12 "$pkcs12"); else signer=(-certs "$cert" -key "$key"); fi
  # From a file only this user can read, not from the command line, which anyone can see.
  [ -z "${SIGN_PASSWORD:-}" ] || signer+=(-readpass "$passfile")
  [ -z "$timestamp" ] || signer+=(-ts "$timestamp")
  osslsigncode sign "${signer[@]}" -h sha256 -n "PCIe-KRT Utilities" -in "$file" -out "$file.signed" >/dev/null
  mv "$file.signed" "$file"
}

passfile=
if [ -n "${SIGN_PASSWORD:-}" ]; then
  passfile=$(mktemp)
  trap 'rm -f "$passfile"' EXIT
  printf '%s' "$SIGN_PASSWORD" >"$passfile"
fi

name=pcie-krt-utils-$version-$bits
work=$out/package
stage=$work/$name
rm -rf "$stage" "$work/$name.msi" && mkdir -p "$stage/simulator"
for f in "${programs[@]}"; do cp "$bin/$f" "$stage/"; done
for f in "${simulator[@]}"; do cp "$bin/$f" "$stage/simulator/"; done
# Without the debugging information, which stays in the build; then signed.
"$arch-w64-mingw32-strip" "$stage"/*.exe "$stage"/simulator/*
for f in "$stage"/*.exe "$stage"/simulator/*; do sign "$f"; done
# Windows users read them in Notepad: CR LF line ends. The licences: the project's, then
# those of the libraries linked into the programs.
sed 's/$/\r/' "$top/packaging/windows/README.txt" >"$stage/README.txt"
{ cat "$top/LICENSE"; printf '\n\n'; cat "$top/packaging/windows/THIRD-PARTY-NOTICES.txt"; } | sed 's/$/\r/' \
  >"$stage/LICENSES.txt"

zip=$out/$name.zip
rm -f "$zip"
(cd "$work" && cmake -E tar cf "$zip" --format=zip "$name")

# The installer: wixl takes the files by paths relative to where it runs.
msi=$out/$name.msi
cp "$top/settings/data/MAINICON.ico" "$stage/pcie-krt.ico"
(cd "$stage" && wixl -a "$wixarch" -D Version="$version" -D SourceDir=. -D ProgramFilesDir="$programfiles" \
  -D Win64="$win64" -o "$work/$name.msi" "$top/packaging/windows/pcie-krt-utils.wxs")
rm "$stage/pcie-krt.ico"
driverid=$(msiinfo export "$work/$name.msi" Component | awk -F'\t' '$1 == "SimulatedDriver" { print $2 }')
grep -vE '^(--|$)' "$top/packaging/windows/msi-extra.sql" |
  sed -e "s/@VERSION@/$version/g" -e "s/@SYSTEMFOLDER@/$systemfolder/g" -e "s/@PROGRAMFILESFOLDER@/$programfiles/g" \
      -e "s/@SIMULATEDDRIVERID@/$driverid/g" |
  while IFS= read -r statement; do
    msibuild "$work/$name.msi" -q "$statement" || { echo "package-windows.sh: failed: $statement" >&2; exit 1; }
  done
sign "$work/$name.msi"
mv "$work/$name.msi" "$msi"
echo "$zip"
echo "$msi"
