# Sourced by the tools that build from Debian's own source packages.
#
#   deb_src_yoq NAME PACKAGE   makes sure apt can fetch PACKAGE's source: adds a deb-src entry
#                              next to the main archive's deb entry when there is none (deb822
#                              .sources files and a classic sources.list alike) and updates the
#                              indexes; exits with a message when that needs root or fails.

deb_src_yoq() {
  local nom=$1 paket=$2 codename f
  if ! apt-get indextargets --format '$(CREATED_BY)' | grep -qx Sources; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "$nom: no deb-src entry and adding one needs root" >&2
      exit 1
    fi
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    echo "== $(date '+%H:%M:%S') adding deb-src for the $codename archive"
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      CODENAME=$codename perl -i -00 -pe '
        if (/^Types:(?!.*deb-src)/m && /^URIs:\s*\S+\/debian\/?\s*$/m && /^Suites:(?:[^\n]*[ \t])?\Q$ENV{CODENAME}\E(?:[ \t]|$)/m) {
          s/^(Types:[^\n]*?)[ \t]*$/$1 deb-src/m;
        }' "$f"
    done
    if [ -f /etc/apt/sources.list ]; then
      CODENAME=$codename perl -i -ne '
        print;
        if (/^deb\s+(\S+\/debian\/?\s+\Q$ENV{CODENAME}\E\s.*)$/) { print "deb-src $1\n" unless $seen{$1}++ }
      ' /etc/apt/sources.list
    fi
  fi
  if ! apt-cache showsrc "$paket" 2>/dev/null | grep -q '^Package:'; then
    apt-get update -qq
  fi
  if ! apt-cache showsrc "$paket" 2>/dev/null | grep -q '^Package:'; then
    echo "$nom: apt has no source package for $paket; add a deb-src entry for Debian's archive" >&2
    exit 1
  fi
}
