#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, but only those missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ make pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  liblua5.1-0-dev libtolua++5.1-dev
  libcurl4-openssl-dev zlib1g-dev
  libpng-dev libpugixml-dev libfreetype-dev libharfbuzz-dev fonts-dejavu-core
  default-jdk-headless
  # the skeleton files' JSON
  nlohmann-json3-dev
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
