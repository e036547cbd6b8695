# shellcheck disable=SC2034  # the lists are used by the scripts sourcing this
# Shared by run.sh and test.sh: the Debian packages TRAQ needs, installed
# when missing. Sourced, not run.

# To build and run TRAQ (the build always includes the unit tests and the
# benchmarks, so their libraries are needed too).
TRAQ_BUILD_PACKAGES="build-essential cmake ninja-build pkg-config libsdl2-dev libserialport-dev \
libpng-dev zlib1g-dev libgtest-dev libgmock-dev googletest libbenchmark-dev console-setup-linux"
# In addition, to run the whole test suite: the virtual display of the
# window test, /usr/bin/time, and clang with libFuzzer for the fuzz run
# (clang's sanitizer and fuzzer runtimes are only recommended by clang, and
# recommended packages are not installed here, so they are named), and
# GDAL's ogrinfo, which reads the GIS exports back.
TRAQ_TEST_PACKAGES="xvfb xauth time clang libfuzzer-14-dev libclang-rt-14-dev gdal-bin"

# install_missing PACKAGE...: apt-get installs the packages not yet
# installed, through sudo when not root.
install_missing() {
  missing=""
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing="$missing $pkg"
    fi
  done
  if [ -z "$missing" ]; then
    return 0
  fi
  if [ "$(id -u)" -eq 0 ]; then
    as_root=""
  elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
  else
    echo "These packages are missing and installing them needs root:$missing" >&2
    return 1
  fi
  echo "Installing:$missing"
  $as_root apt-get update
  # shellcheck disable=SC2086
  $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
}

# configure_build DIR [CMAKE OPTION...]: configures and builds DIR.
configure_build() {
  dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  ninja -C "$dir" -j"$(nproc)"
}
