#!/usr/bin/env bash
# Set-up, build and run for kelmora on a Debian machine.
#   ./build.sh probe   build the Linux library and run kelmora-probe at its default state
#   ./build.sh test    build and run every test: Linux (Release, and Debug with each library
#                      source compiled on its own), Windows under Wine, ARM64 Linux under
#                      qemu-user, AddressSanitizer with UndefinedBehaviorSanitizer,
#                      ThreadSanitizer, and a bounded fuzzing run
# Missing Debian packages are installed when running as root; otherwise the
# script names them and stops.
set -euo pipefail
cd "$(dirname "$0")"

jobs=$(nproc 2>/dev/null || echo 2)

# ensure_packages [--no-install-recommends] PACKAGE...
ensure_packages() {
    local options=()
    if [ "${1:-}" = --no-install-recommends ]; then
        options=(--no-install-recommends)
        shift
    fi
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
        echo "build.sh: installing ${missing[*]}" >&2
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq "${options[@]}" "${missing[@]}" >/dev/null
    else
        echo "build.sh: missing Debian packages: ${missing[*]}" >&2
        echo "build.sh: install them (as root: apt-get install ${missing[*]}) and run again" >&2
        exit 1
    fi
}

# What the probe needs: a C++ compiler and CMake to build it and the library, gnuplot for its
# pictures (plot, compare --plot), toml++ for the data set reader of the build.
probe_packages=(cmake make g++ gnuplot-nox libtomlplusplus-dev)
# What the tests add: GoogleTest, Google Benchmark and MPFR (the reference values and the
# accuracy audits), expat (the pictures read back as XML); gappa, sollya and python3: the fast
# paths' machine proofs (ctest -L proof); the Python package's tests and the Fortran module's
# need numpy, pytest, venv, hypothesis, matplotlib, scipy (kelmora.fit) and gfortran; octave and liboctave-dev: the
# MATLAB/Octave gateway (mkoctfile --mex) and its tests.
linux_packages=(libgtest-dev googletest libbenchmark-dev libmpfr-dev libexpat1-dev
    gappa sollya gfortran python3 python3-numpy python3-pytest python3-venv python3-pip-whl python3-setuptools-whl
    python3-hypothesis python3-matplotlib python3-scipy octave liboctave-dev)
# clang and lld: the MSVC-compatible link of kelmora.lib in the package tests.
windows_packages=(g++-mingw-w64-x86-64-posix gfortran-mingw-w64-x86-64-posix wine64 googletest clang lld)
# qemu-user runs the aarch64 programs, named by the toolchain file: installed without its
# recommended qemu-user-binfmt, which would register it with the kernel for every program.
arm64_packages=(g++-aarch64-linux-gnu gfortran-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user googletest)
fuzz_packages=(clang libclang-rt-14-dev libfuzzer-14-dev)

case "${1:-}" in
probe)
    ensure_packages "${probe_packages[@]}"
    # The library and the probe alone: the test suites, and what they need, are left out
    # (the default preset turns them on again for ./build.sh test or cmake --workflow), unless
    # the build folder was already configured with them.
    if grep -qs '^KELMORA_BUILD_TESTS:BOOL=ON$' build/default/CMakeCache.txt; then
        cmake --preset default >/dev/null
    else
        cmake --preset default -DKELMORA_BUILD_TESTS=OFF -DKELMORA_BUILD_BENCH=OFF >/dev/null
    fi
    cmake --build --preset default -j "$jobs" --target kelmora-probe >/dev/null
    exec build/default/bin/kelmora-probe "${@:2}"
    ;;
test)
    ensure_packages "${probe_packages[@]}" "${linux_packages[@]}" "${windows_packages[@]}" "${fuzz_packages[@]}"
    ensure_packages --no-install-recommends "${arm64_packages[@]}"
    export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$jobs}
    export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$jobs}
    for preset in default debug windows linux-arm64 asan tsan fuzz; do
        echo "== workflow: $preset" >&2
        cmake --workflow --preset "$preset"
    done
    ;;
*)
    echo "usage: ./build.sh probe [probe options] | ./build.sh test" >&2
    exit 2
    ;;
esac
