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
# And what the tests need besides (the sqlite3 shell: the calculation benchmark's floor).
CUSTO_TEST_PACKAGES=(googletest libgtest-dev postgresql clang-format sqlite3)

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

build_project() {
    local dir=$1
    shift
    cmake -S "$CUSTO_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "$dir" -j"${CUSTO_JOBS:-$(nproc)}"
}
