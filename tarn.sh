#!/usr/bin/env bash
# Tarn's one entry point: set-up, build, test and demo.
#
#   ./tarn.sh build   release build into build/ (CLI at build/bin/tarn)
#   ./tarn.sh test    set-up, release build, sanitizer build, every test
#   ./tarn.sh demo    set-up, release build, run the main program
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev zlib1g-dev libpng-dev
  libsdl2-dev libcairo2-dev libfontconfig-dev libfreetype-dev libharfbuzz-dev libcups2-dev
  fonts-dejavu-core fonts-liberation2 libbenchmark-dev lua5.4 python3
  xvfb xauth xdotool x11-utils x11-apps
  cups cups-client  # a private CUPS server for the spooler tests
  qpdf poppler-utils mupdf-tools emf2svg  # independent PDF and EMF readers for the PDF tests
  libjpeg62-turbo-dev libgif-dev  # JPEG and GIF pictures
  python3-dbfread python3-dbf libdbd-xbase-perl  # independent DBF, DBT and NTX readers for the database tests
  libsqlite3-dev  # the database benchmark's reference
  time  # bench/run's peak memory of a start-up
  libgtk-3-dev  # the GTK3 window the demonstration's first-frame benchmark compares with
  )

JOBS=$(nproc 2>/dev/null || echo 2)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "tarn.sh: missing packages: ${missing[*]} (install them as root, or install sudo)" >&2
      return 1
    fi
    sudo=(sudo DEBIAN_FRONTEND=noninteractive)
  fi
  echo "tarn.sh: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q || true
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

configure() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

build_release() {
  configure build -DCMAKE_BUILD_TYPE=Release
  cmake --build build -j "$JOBS"
}

build_sanitized() {
  configure build-asan -DCMAKE_BUILD_TYPE=Debug -DTARN_SANITIZE=ON
  cmake --build build-asan -j "$JOBS"
}

run_tests() {
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --test-dir build-asan --output-on-failure -j "$JOBS"
  # the database benchmark's figures beside SQLite, printed (never a failure of the run)
  if [ -x build/bench/rdd_bench ]; then build/bench/rdd_bench || echo "rdd_bench: exit $?"; fi
  if [ -x tests/fuzz/run.sh ]; then tests/fuzz/run.sh; fi
}

cmd=${1:-build}
case "$cmd" in
  build) install_missing; build_release ;;
  test) install_missing; build_release; build_sanitized; run_tests ;;
  demo)
    install_missing; build_release
    if [ -x build/bin/tarn-demo ]; then
      exec build/bin/tarn-demo "${@:2}"
    fi
    echo "tarn.sh: the GUI demonstration is not built yet; running the console sample app/sample.prg"
    exec build/bin/tarn run app/sample.prg -- "${@:2}"
    ;;
  *) echo "usage: $0 build|test|demo" >&2; exit 2 ;;
esac
