# Shared by the run and test commands: installs what is missing (Debian 12).
# shellcheck shell=bash

CUSTO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Packages the program needs to build and run; galculator is the calculator of the
# menu "C&alculadora" (setting calculator_command); qt6-translations-l10n gives Qt's
# own dialogs (a question's buttons, printing, files) their Portuguese texts.
CUSTO_RUN_PACKAGES=(build-essential cmake qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc
    unixodbc odbc-postgresql fonts-liberation libgl-dev galculator qt6-translations-l10n)
# libpq-dev: PostgreSQL's client library, for the range calculation's bulk reads and writes.
CUSTO_RUN_PACKAGES+=(libpq-dev)
# SQLite's C API, for bulk reads.
CUSTO_RUN_PACKAGES+=(libsqlite3-dev)
# ccache: the compiler cache, which the build uses when it is there (a file compiled
# before, in any build folder, is not compiled again).
CUSTO_RUN_PACKAGES+=(ccache)
# lld: the linker the build uses when it is there, several times faster than the default.
CUSTO_RUN_PACKAGES+=(lld)
# ninja-build: a rebuild after one file changed takes seconds; make runs the moc step
# of every target that has one again each time, even in a build with nothing to do.
CUSTO_RUN_PACKAGES+=(ninja-build)
# And what the tests need besides (the sqlite3 shell: the calculation benchmark's floor;
# python3: scripts/check-definitions and scripts/check-dependencies).
CUSTO_TEST_PACKAGES=(googletest libgtest-dev postgresql clang-format sqlite3 python3)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
            "${missing[@]}"
    fi
}

# Configures the build folder, with the arguments before "--" given to cmake, and builds
# the targets after it (everything when none) with $CUSTO_JOBS parallel jobs (every core
# when unset). The compiler cache is used when installed (see CMakeLists.txt).
build_project() {
    local dir=$1
    shift
    local configure=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        configure+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    # A new folder is built by Ninja; one configured before keeps its generator.
    local generator=()
    [ -f "$dir/CMakeCache.txt" ] || ! command -v ninja >/dev/null || generator=(-G Ninja)
    cmake -S "$CUSTO_ROOT" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
        "${configure[@]}" >/dev/null
    cmake --build "$dir" -j"${CUSTO_JOBS:-$(nproc)}" ${1:+--target "$@"}
}

# A build with AddressSanitizer and UndefinedBehaviorSanitizer (-O1, debug information,
# frames kept for the reports) of the test programs whose tests match the pattern
# given, and what they need. With Ninja, which builds the many programs named at once
# (make builds them one after the other).
build_sanitized() {
    local dir=$1 pattern=$2
    shift 2
    ensure_packages ninja-build
    local flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
    cmake -S "$CUSTO_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
        -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" "$@" >/dev/null
    # The test programs: the tests' names without the database they run on.
    local targets
    targets=$(ctest --test-dir "$dir" -N -R "$pattern" |
        sed -n 's/^ *Test *#[0-9]*: \(.*\)$/\1/p' | sed 's/_\(sqlite\|postgresql\)$//; s/_[0-9]*of[0-9]*$//' | sort -u)
    # Only the tests that are programs of their own (a script's test has nothing to build),
    # and the programs a script's test reads (the build's files its command names).
    local built
    built=$(ninja -C "$dir" -t targets all | sed 's/: [^ ]*$//' | sort -u)
    targets=$(comm -12 <( (echo "$targets"
        ctest --test-dir "$dir" --show-only=json-v1 -R "$pattern" | python3 -c '
import json, os, sys
build = os.path.realpath(sys.argv[1])
for test in json.load(sys.stdin)["tests"]:
    for word in test.get("command", [])[1:]:
        if os.path.realpath(word).startswith(build + os.sep):
            print(os.path.relpath(os.path.realpath(word), build))' "$dir") | sort -u) \
        <(echo "$built"))
    # shellcheck disable=SC2086
    cmake --build "$dir" -j"${CUSTO_JOBS:-$(nproc)}" --target $targets
}

# Runs a command with the sanitizers' settings: a fault stops the program with its
# report; what Qt or a driver reports of itself is suppressed by scripts/sanitize/*.supp.
run_sanitized() {
    local supp="$CUSTO_ROOT/scripts/sanitize"
    ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:suppressions=$supp/address.supp${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
    LSAN_OPTIONS="suppressions=$supp/leaks.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/undefined.supp${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
        "$@"
}
