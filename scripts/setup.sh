#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need, and the browser
# tests' npm packages, once.
# Runs as root (CI) or through sudo; does nothing when everything is there.
set -euo pipefail

packages=(cmake ninja-build g++ g++-multilib clang libclang-rt-14-dev libgtest-dev
          libbenchmark-dev libsdl2-dev libstb-dev unifont xvfb xdotool openbox libeigen3-dev ccache
          emscripten chromium nodejs)
# npm comes with some builds of nodejs; Debian packages it apart.
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The browser tests' packages, exactly as the lock file pins them, from the npm registry; again
# only when the lock file changed since they were installed.
web_tests="$(dirname "$0")/../tests/web"
if [ ! -f "$web_tests/node_modules/.package-lock.json" ] ||
   [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules/.package-lock.json" ]; then
  echo "setup: installing the browser tests' packages (npm ci)"
  npm ci --prefix "$web_tests" --no-audit --no-fund >/dev/null
fi
