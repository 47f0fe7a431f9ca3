# Sourced by run.sh and test.sh: installs the Debian packages named in
# NUBRIO_PACKAGES that are not installed yet (as root, or through sudo).
nubrio_ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Missing packages: ${missing[*]}; run as root or install sudo." >&2
      return 1
    fi
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
    "${sudo[@]}" apt-get update && "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# What every build needs.
NUBRIO_BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libfreetype-dev libpng-dev libjpeg62-turbo-dev libsdl2-dev libvorbisidec-dev
  fonts-dejavu-core fonts-dejavu-extra
  # Hyphenation: the library, and the patterns of English, German and French
  # (text in a language without patterns is broken by the syllable rule).
  libhyphen-dev hyphen-en-us hyphen-de hyphen-fr
)

# What the tests need on top: clang with its sanitizer and libFuzzer runtimes,
# the test and benchmark libraries, the independent tools the tests compare
# against, and python3 for the table generators and the layer check.
NUBRIO_TEST_PACKAGES=(
  clang libclang-rt-dev
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
  txt2pdbdoc nodejs xvfb xauth tzdata unicode-data python3
  # A window manager and the X tools that read what it did with a window,
  # for the desktop window's tests.
  openbox x11-utils
  gifsicle netpbm imagemagick libgif-dev
  pandoc debian-reference-en libxml2-utils libxml2-dev
  sox vorbis-tools
  libpalm-perl
)
