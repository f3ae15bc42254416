#!/usr/bin/env bash
# tools/package-windows.sh on stand-in programs (one small Windows program of each bitness
# under every name): the zip's name and contents, the installer's tables as msiinfo reads
# them, signing with a certificate made here and checked against its own CA, and the
# command lines it refuses. What the installer does on a system is the Wine check's
# (tests/e2e/WineInstallE2ETest.cpp).
#
#   windows-package-test.sh SOURCE_DIR WORK_DIR
set -uo pipefail
src=$(cd "$1" && pwd)
work=$2
skip=77

for tool in wixl msiinfo msibuild osslsigncode openssl x86_64-w64-mingw32-gcc i686-w64-mingw32-gcc; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (tools/build-windows.sh installs it)"; exit $skip; }
done

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_eq() { [ "$2" = "$3" ] || fail "$1: expected [$3], got [$2]"; }
# Rows of an MSI table without msiinfo's three header lines.
table() { msiinfo export "$1" "$2" | tail -n +4 | tr -d '\r'; }
field() { awk -F'\t' -v key="$1" -v col="$2" '$1 == key { print $col }'; }

rm -rf "$work" && mkdir -p "$work"
# msiinfo export writes a binary table's streams into a folder where it runs.
cd "$work" || exit 1
work=$PWD
version=$(sed -nE '1s/^[^ ]+ \(([0-9]+\.[0-9]+\.[0-9]+)(-[^)]*)?\).*/\1/p' "$src/debian/changelog")

# ---- a throwaway CA and a code-signing certificate it issued ---------------------------
pki=$work/pki
mkdir -p "$pki"
openssl req -x509 -newkey rsa:2048 -nodes -subj "/CN=PCIe-KRT test CA" -days 2 \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" \
  -keyout "$pki/ca.key" -out "$pki/ca.pem" 2>/dev/null || { fail "no test CA"; exit 1; }
openssl req -newkey rsa:2048 -nodes -subj "/CN=Talvo test signer" -keyout "$pki/sign.key" -out "$pki/sign.csr" 2>/dev/null
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >"$pki/ext"
openssl x509 -req -in "$pki/sign.csr" -CA "$pki/ca.pem" -CAkey "$pki/ca.key" -CAcreateserial -days 2 \
  -extfile "$pki/ext" -out "$pki/sign.pem" 2>/dev/null || { fail "no test certificate"; exit 1; }
# Another CA, which did not issue it.
openssl req -x509 -newkey rsa:2048 -nodes -subj "/CN=Someone else" -days 2 -keyout "$pki/other.key" \
  -out "$pki/other.pem" 2>/dev/null

names=(settings.exe switchbox.exe cardguide.exe krtio.exe CARDDRV.dll cardsim.exe)
for arch in x86_64 i686; do
  mkdir -p "$work/bin-$arch"
  echo 'int main(void) { return 0; }' | "$arch-w64-mingw32-gcc" -x c - -o "$work/bin-$arch/stand-in.exe" ||
    { fail "cannot build a $arch stand-in"; exit 1; }
  for n in "${names[@]}"; do cp "$work/bin-$arch/stand-in.exe" "$work/bin-$arch/$n"; done
done

# ---- refused command lines: nothing is made --------------------------------------------
while IFS='|' read -r code args; do
  # shellcheck disable=SC2086
  "$src/tools/package-windows.sh" $args --out "$work/refused" >/dev/null 2>"$work/refused.err"
  status=$?
  expect_eq "package-windows.sh $args: exit status" "$status" "$code"
  [ -s "$work/refused.err" ] || fail "package-windows.sh $args: no message"
  [ ! -e "$work/refused/pcie-krt-utils-$version-win64.msi" ] || fail "package-windows.sh $args: made a package"
done <<EOF
2|--arch arm64 --bin $work/bin-x86_64
2|--bin $work/bin-x86_64 --cert $pki/sign.pem
2|--bin $work/bin-x86_64 --frobnicate
1|--arch i686 --bin $work/bin-x86_64
1|--arch x86_64 --bin $work/bin-i686
1|--bin $work/nothing-here
EOF

# ---- one package of each bitness, signed -----------------------------------------------
for arch in x86_64 i686; do
  case $arch in
    x86_64) bits=win64 programfiles=ProgramFiles64Folder systemfolder=System64Folder platform=x64 ;;
    i686) bits=win32 programfiles=ProgramFilesFolder systemfolder=SystemFolder platform=Intel ;;
  esac
  name=pcie-krt-utils-$version-$bits
  out=$work/out-$arch
  if ! "$src/tools/package-windows.sh" --arch $arch --bin "$work/bin-$arch" --out "$out" \
    --cert "$pki/sign.pem" --key "$pki/sign.key" >"$work/package-$arch.log" 2>&1; then
    cat "$work/package-$arch.log"
    fail "$arch: package-windows.sh failed"
    continue
  fi
  zip=$out/$name.zip
  msi=$out/$name.msi
  [ -f "$zip" ] || fail "$arch: no $name.zip"
  [ -f "$msi" ] || fail "$arch: no $name.msi"

  # The zip: every program under one folder, the simulator in its own, texts with CR LF.
  listing=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
  expect_eq "$arch: zip contents" "$listing" \
    "$name/ $name/LICENSES.txt $name/README.txt $name/cardguide.exe $name/krtio.exe $name/settings.exe $name/simulator/ $name/simulator/CARDDRV.dll $name/simulator/cardsim.exe $name/switchbox.exe "
  rm -rf "$out/unzipped" && mkdir -p "$out/unzipped" && (cd "$out/unzipped" && unzip -q "$zip")
  for text in README.txt LICENSES.txt; do
    lf=$(grep -c $'[^\r]$' "$out/unzipped/$name/$text")
    expect_eq "$arch: $text lines without CR" "$lf" 0
  done
  for notice in "Copyright (c) 2027 the PCIe-KRT utilities authors" "based in part on the work of the Independent JPEG Group" \
    "The Modified (3-clause) BSD License" "The zlib License" "GCC RUNTIME LIBRARY EXCEPTION" \
    "mingw-w64-libraries/winpthreads" "Files: mingw-w64-crt/"; do
    grep -qF "$notice" "$out/unzipped/$name/LICENSES.txt" || fail "$arch: LICENSES.txt lacks '$notice'"
  done
  for program in settings.exe switchbox.exe cardguide.exe krtio.exe CARDDRV.dll cardsim.exe; do
    grep -qF "$program" "$out/unzipped/$name/README.txt" || fail "$arch: README.txt does not name $program"
  done

  # Every program, the driver and the installer signed by the test certificate.
  for f in "$out/unzipped/$name"/*.exe "$out/unzipped/$name"/simulator/* "$msi"; do
    osslsigncode verify -CAfile "$pki/ca.pem" -in "$f" >"$work/verify.log" 2>&1 ||
      { cat "$work/verify.log"; fail "$arch: $(basename "$f") does not verify"; }
    ! osslsigncode verify -CAfile "$pki/other.pem" -in "$f" >/dev/null 2>&1 ||
      fail "$arch: $(basename "$f") verifies against a CA that did not sign it"
  done

  # The installer's tables.
  template=$(msiinfo suminfo "$msi" | sed -n 's/^Template: //p')
  expect_eq "$arch: platform" "$template" "$platform;1033"
  props=$(table "$msi" Property)
  expect_eq "$arch: Manufacturer" "$(field Manufacturer 2 <<<"$props")" "Talvo"
  expect_eq "$arch: ProductVersion" "$(field ProductVersion 2 <<<"$props")" "$version"
  expect_eq "$arch: UpgradeCode" "$(field UpgradeCode 2 <<<"$props")" "{884B15CE-F1C7-4CD9-987D-179500DD6E5D}"
  expect_eq "$arch: ALLUSERS (per machine)" "$(field ALLUSERS 2 <<<"$props")" "1"
  expect_eq "$arch: ARPPRODUCTICON" "$(field ARPPRODUCTICON 2 <<<"$props")" "pciekrt.ico"
  [ -n "$(table "$msi" Icon | field pciekrt.ico 1)" ] || fail "$arch: no product icon"
  dirs=$(table "$msi" Directory)
  expect_eq "$arch: INSTALLDIR parent" "$(field INSTALLDIR 2 <<<"$dirs")" "$programfiles"

  files=$(table "$msi" File | cut -f3 | sort | tr '\n' ' ')
  expect_eq "$arch: File table" "$files" "CARDDRV.dll LICENSES.txt README.txt cardguide.exe cardsim.exe krtio.exe settings.exe switchbox.exe "

  # Start-menu entries named as the Linux launcher entries are, none plainly "Settings".
  shortcuts=$(table "$msi" Shortcut)
  for entry in settings switchbox cardguide; do
    desktop=$(sed -n 's/^Name=//p' "$src/packaging/pcie-krt-$entry.desktop")
    expect_eq "$arch: shortcut to $entry.exe" "$(awk -F'\t' -v n="$desktop" '$3 == n { print $5 }' <<<"$shortcuts")" \
      "[#$entry.exe]"
  done
  ! cut -f3 <<<"$shortcuts" | grep -qx "Settings" || fail "$arch: a shortcut named just Settings"
  expect_eq "$arch: licences shortcut" "$(awk -F'\t' '$3 == "PCIe-KRT Licences" { print $5 }' <<<"$shortcuts")" \
    "[#LICENSES.txt]"

  # Features: the programs always; the simulated driver and the PATH entry only when asked.
  features=$(table "$msi" Feature)
  expect_eq "$arch: Programs level" "$(field Programs 6 <<<"$features")" 1
  expect_eq "$arch: Programs cannot be left out" "$(field Programs 8 <<<"$features")" 16
  expect_eq "$arch: simulated feature title" "$(field SimulatedDriver 3 <<<"$features")" "Simulated driver (no card)"
  for f in SimulatedDriver KrtioOnPath; do
    level=$(field $f 6 <<<"$features")
    [ -n "$level" ] && [ "$level" -gt 1 ] || fail "$arch: feature $f is on by default (level '$level')"
  done
  fc=$(table "$msi" FeatureComponents | sort | tr '\t\n' ': ')
  for pair in SimulatedDriver:SimulatedDriver SimulatedDriver:Cardsim KrtioOnPath:KrtioPath Programs:Krtio \
    Programs:MenuShortcuts Programs:Licenses; do
    [[ " $fc" == *" $pair "* ]] || fail "$arch: FeatureComponents lacks $pair ($fc)"
  done

  # The simulated driver only where no other CARDDRV.dll is.
  components=$(table "$msi" Component)
  expect_eq "$arch: simulated driver's condition" "$(field SimulatedDriver 5 <<<"$components")" \
    "NOT SYSTEMCARDDRV AND (NOT BESIDECARDDRV OR SIMULATEDCARDDRV)"
  expect_eq "$arch: system folder searched" "$(table "$msi" DrLocator | field SystemDriver 3)" "[$systemfolder]"
  expect_eq "$arch: own component found by id" "$(table "$msi" CompLocator | field SimulatedDriverComponent 2)" \
    "$(field SimulatedDriver 2 <<<"$components")"

  # Upgrades: any older (and the other bitness of the same version) is replaced; a newer
  # one stops the installation.
  upgrade=$(table "$msi" Upgrade | sort)
  expect_eq "$arch: Upgrade table" "$upgrade" \
    "$(printf '{884B15CE-F1C7-4CD9-987D-179500DD6E5D}\t\t%s\t\t513\t\tWIX_UPGRADE_DETECTED\n{884B15CE-F1C7-4CD9-987D-179500DD6E5D}\t%s\t\t\t2\t\tWIX_DOWNGRADE_DETECTED' "$version" "$version" | sort)"
  sequence=$(table "$msi" InstallExecuteSequence)
  for action in AppSearch FindRelatedProducts RemoveExistingProducts WriteEnvironmentStrings RemoveEnvironmentStrings \
    SetARPREADME; do
    [ -n "$(field $action 3 <<<"$sequence")" ] || fail "$arch: $action is not sequenced"
  done

  # krtio's folder on the system PATH, appended, removed with the feature.
  expect_eq "$arch: Environment" "$(table "$msi" Environment)" "$(printf 'KrtioOnPath\t=-*PATH\t[~];[INSTALLDIR]\tKrtioPath')"
done

# Unsigned unless asked: the check above can tell.
"$src/tools/package-windows.sh" --bin "$work/bin-x86_64" --out "$work/unsigned" >/dev/null 2>&1 ||
  fail "unsigned package failed"
! osslsigncode verify -CAfile "$pki/ca.pem" -in "$work/unsigned/pcie-krt-utils-$version-win64.msi" >/dev/null 2>&1 ||
  fail "an unsigned installer verifies"

# The maker's way: certificate and key in one password-protected .pfx, the password from
# the environment.
openssl pkcs12 -export -in "$pki/sign.pem" -inkey "$pki/sign.key" -out "$pki/sign.pfx" -passout pass:test-only \
  2>/dev/null || fail "no .pfx"
SIGN_PASSWORD=test-only "$src/tools/package-windows.sh" --bin "$work/bin-x86_64" --out "$work/pfx" \
  --pkcs12 "$pki/sign.pfx" >"$work/pfx.log" 2>&1 || { cat "$work/pfx.log"; fail "signing with a .pfx failed"; }
osslsigncode verify -CAfile "$pki/ca.pem" -in "$work/pfx/pcie-krt-utils-$version-win64.msi" >/dev/null 2>&1 ||
  fail "the installer signed with a .pfx does not verify"
! SIGN_PASSWORD=wrong "$src/tools/package-windows.sh" --bin "$work/bin-x86_64" --out "$work/pfx-wrong" \
  --pkcs12 "$pki/sign.pfx" >/dev/null 2>&1 || fail "a wrong .pfx password still made packages"

if [ $failures -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all checks passed"
