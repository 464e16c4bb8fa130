# What ./run, ./test and .ci/run share. Sourced by bash.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Prints the packages of the given groups of packages.txt.
packages() {
    local group
    for group in "$@"; do
        awk -v wanted="[$group]" '/^\[/ { group = $0; next } group == wanted && /^[^#]/' "$root/packages.txt"
    done
}

# Installs what is missing of the given groups. Where that cannot be done, it lists them and lets the build try.
install_packages() {
    if ! grep -qsx 'ID=debian' /etc/os-release; then
        echo "Tarn needs the equivalents of these Debian 12 packages:" $(packages "$@") >&2
        return
    fi
    local package missing=() as_root=()
    for package in $(packages "$@"); do
        [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    if ((EUID != 0)); then
        if ! command -v sudo >/dev/null; then
            echo "Tarn needs these packages, which only root can install here: ${missing[*]}" >&2
            return 1
        fi
        as_root=(sudo)
    fi
    echo "Installing ${missing[*]}" >&2
    "${as_root[@]}" apt-get update -qq >&2
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -qq --no-install-recommends "${missing[@]}" >&2
}

# build PRESET [TARGET...]. It reports on standard error, which leaves standard output to the game's scripts.
build() {
    local preset=$1
    shift
    [[ -f $root/build/$preset/build.ninja ]] || cmake -S "$root" --preset "$preset" >&2
    ninja -C "$root/build/$preset" "$@" >&2
}

# Whether windows can open on a display of the user's.
has_display() {
    [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]
}

# Runs a command on a display of its own that shows nothing, of a size and depth that OpenGL can draw on.
with_virtual_display() {
    xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24" "$@"
}
