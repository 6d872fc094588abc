#!/usr/bin/env bash
# The one list of packages the build, the tests and the program need on Debian 12.
# Both README commands and CI call this; it is safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3
  clang-14 libclang-rt-14-dev clang-format-14 lld
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev libgl-dev qt6-translations-l10n libxcb1-dev libxcb-shm0-dev
  libxml2-dev xsltproc
  libturbojpeg0-dev libarchive-dev zlib1g-dev libzxing-dev libxmlrpc-c++8-dev
  xvfb xauth fonts-dejavu-core desktop-file-utils
  iproute2 iputils-ping binutils locales nftables
)

# dpkg's Status is "want flag state": a package counts by its state alone,
# also when it is on hold or marked for removal ("hold ok installed").
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q " installed$" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

# What to do by hand when they cannot be installed from here.
tell_missing() {
  echo "install-deps.sh: $1; these packages are missing: ${missing[*]}" >&2
  echo "install-deps.sh: install them as root: apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
}

export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" -eq 0 ]; then
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
  exit 0
fi
if ! command -v sudo >/dev/null 2>&1; then
  tell_missing "not run as root, and there is no sudo"
  exit 1
fi
if ! { sudo apt-get update && sudo apt-get install -y --no-install-recommends "${missing[@]}"; }; then
  tell_missing "sudo could not install them"
  exit 1
fi
