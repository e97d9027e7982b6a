#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need. Quick when all are there.
set -euo pipefail

packages=(
    g++ clang libclang-rt-14-dev cmake ninja-build pkg-config make
    libsdl2-dev libbullet-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core
    libgl-dev libegl-dev libgles-dev libgl1-mesa-dri
    libgtest-dev libgmock-dev libbenchmark-dev
    # the end-to-end tests: a virtual X display, pointer events, window grabs
    xvfb xdotool x11-apps libx11-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    run=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    run=(sudo -n)
else
    echo "install-deps: these Debian packages are missing: ${missing[*]}" >&2
    echo "install-deps: run as root (or with sudo) to install them:" >&2
    echo "    apt-get install ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
