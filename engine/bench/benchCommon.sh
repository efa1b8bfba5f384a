# Shared by the benchmark scripts; source it from the source tree's root.

# bench_vorant [path]: prints the engine to measure: the path given, or the release build, built here first.
bench_vorant() {
  if [ -n "${1:-}" ]; then
    echo "$1"
  else
    tools/build.sh release >/dev/null
    echo build/release/vorant
  fi
}

# bench_install_debs <who> <package>...: installs the Debian packages of the list that are missing (as root, or
# through sudo without a password), saying so as <who>; fails when it cannot.
bench_install_debs() {
  local who=$1 package missing=() sudo=""
  shift
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  [ "$(id -u)" -ne 0 ] && sudo="sudo -n"
  echo "$who: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# bench_install_love: installs Debian's "love" (the peer engine) when it is missing, as root or through sudo
# without a password; fails when it cannot.
bench_install_love() {
  command -v love >/dev/null && return 0
  if [ "$(id -u)" = 0 ]; then
    apt-get install -y --no-install-recommends love >/dev/null
  else
    sudo -n apt-get install -y --no-install-recommends love >/dev/null
  fi
}
