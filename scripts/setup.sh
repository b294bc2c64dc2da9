#!/usr/bin/env bash
# Installs the Debian packages, once, for what is asked:
#   setup.sh run    building the default preset and playing the demo (make run)
#   setup.sh test   everything make test needs besides: the 32-bit build, clang, the
#                   benchmarks, the window tests, and the page's toolchain with the browser
#                   tests' npm packages (the default)
#   setup.sh --list run|test   prints the packages of that list, one a line, and installs nothing
# Runs as root (CI) or through sudo; does nothing when everything is there.
set -euo pipefail

# What configuring and building the default preset needs (its tests are part of it), and the
# window's SDL2.
run_packages=(cmake ninja-build g++ libgtest-dev libsdl2-dev libstb-dev unifont ccache)
# What the other presets and their tests add: never needed to build and play the demo.
test_packages=(g++-multilib clang libclang-rt-14-dev libbenchmark-dev xvfb xdotool openbox
               libeigen3-dev emscripten chromium nodejs)

usage() {
  echo "usage: setup.sh [run|test] | setup.sh --list run|test" >&2
  exit 64
}

list=0
if [ "${1-}" = --list ]; then list=1; shift; fi
what=${1-test}
case $what in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) usage ;;
esac
[ $# -le 1 ] || usage
if [ $list -eq 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

# npm comes with some builds of nodejs; Debian packages it apart.
if [ "$what" = test ] && ! command -v npm >/dev/null; then packages+=(npm); fi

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
[ "$what" = test ] || exit 0

# The browser tests' packages, exactly as the lock file pins them, from the npm registry; again
# only when the lock file changed since they were installed.
web_tests="$(dirname "$0")/../tests/web"
if [ ! -f "$web_tests/node_modules/.package-lock.json" ] ||
   [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules/.package-lock.json" ]; then
  echo "setup: installing the browser tests' packages (npm ci)"
  npm ci --prefix "$web_tests" --no-audit --no-fund >/dev/null
fi
