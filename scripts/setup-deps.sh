#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, but only those missing.
#
#   scripts/setup-deps.sh              the packages of the normal build
#   scripts/setup-deps.sh --arm64 DIR  also the ARM64 cross build's: the cross compiler, qemu-user, the arm64
#                                      builds of the libraries, and the arm64 tolua++ runtime archive in DIR
#   scripts/setup-deps.sh fuzz         also clang and its libFuzzer runtime, which only `make fuzz` uses
set -euo pipefail
packages=(
  cmake ninja-build g++ make pkg-config python3 locales
  libgtest-dev libgmock-dev libbenchmark-dev
  liblua5.1-0-dev libtolua++5.1-dev
  libcurl4-openssl-dev libssl-dev openssl curl zlib1g-dev libzip-dev zip unzip
  libpng-dev libpugixml-dev libfreetype-dev libharfbuzz-dev fonts-dejavu-core
  default-jdk-headless
  # the skeleton files' JSON
  nlohmann-json3-dev
  # the renderer benchmark's yardstick (the normal build links the benchmarks)
  libpixman-1-dev
)
# The libraries the arm64 programs link, installed side by side with the amd64 ones (multiarch), and the
# sanitizer runtimes of the arm64 sanitizer build. A header-only package (Multi-Arch: foreign, such as
# nlohmann-json3-dev) needs no arm64 entry.
arm64_libraries=(
  liblua5.1-0-dev libgtest-dev libgmock-dev libcurl4-openssl-dev libssl-dev zlib1g-dev libzip-dev
  libpng-dev libpugixml-dev libfreetype-dev libharfbuzz-dev
  libasan8 libubsan1
)
# qemu-user without its binfmt registration (a recommendation): the tests name the emulator themselves.
arm64_tools=(g++-aarch64-linux-gnu qemu-user)

arm64_dir=""
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-dev)
elif [ "${1:-}" = "--arm64" ]; then
  [ $# -eq 2 ] || { echo "usage: $0 [fuzz | --arm64 DIR]" >&2; exit 2; }
  arm64_dir=$2
fi

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
apt_install() {
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "$@"
}
installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}
updated=false
apt_update() {
  $updated || "${sudo_cmd[@]}" apt-get update -qq
  updated=true
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  apt_update
  apt_install "${missing[@]}"
fi
[ -z "$arm64_dir" ] && exit 0

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "adding the arm64 architecture"
  "${sudo_cmd[@]}" dpkg --add-architecture arm64
  updated=false
fi
missing=()
for p in "${arm64_tools[@]}"; do
  installed "$p" || missing+=("$p")
done
for p in "${arm64_libraries[@]}"; do
  # Both halves of a multiarch pair must be the same Debian version, so the amd64 one is named too: when the
  # archive has a newer version than the one installed, apt moves both to it instead of failing.
  installed "$p:arm64" || missing+=("$p:arm64" "$p:amd64")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  apt_update
  apt_install --no-install-recommends "${missing[@]}"
fi

# libtolua++5.1-dev carries the generator at a path both architectures share, so its arm64 build cannot be
# installed beside the amd64 one (which runs the generator): only its static runtime is taken, from the
# package of the same version.
runtime=$arm64_dir/libtolua++5.1.a
if [ ! -f "$runtime" ]; then
  version=$(dpkg-query -W -f='${Version}' libtolua++5.1-dev)
  echo "unpacking the arm64 tolua++ runtime $version into $arm64_dir"
  apt_update
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  chmod 755 "$work"
  (cd "$work" && apt-get download -qq -o APT::Sandbox::User="$(id -un)" "libtolua++5.1-dev:arm64=$version")
  dpkg-deb -x "$work"/libtolua++5.1-dev_*_arm64.deb "$work/root"
  mkdir -p "$arm64_dir"
  cp "$work/root/usr/lib/libtolua++5.1.a" "$runtime"
fi
