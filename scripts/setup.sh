#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need, once.
# Runs as root (CI) or through sudo; does nothing when everything is there.
set -euo pipefail

packages=(cmake ninja-build g++ g++-multilib clang libclang-rt-14-dev libgtest-dev
          libbenchmark-dev libsdl2-dev libstb-dev unifont xvfb xdotool libeigen3-dev ccache)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
