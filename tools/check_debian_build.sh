#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# Builds a commit as a Debian maintainer's plain packaging would: the
# commit's `git archive` as the upstream tarball, a debian/ folder written
# here (debhelper with its CMake build system, every hardening option,
# QUORVANE_STATIC_RUNTIME=OFF), and dpkg-buildpackage, which configures,
# builds, runs every test and makes the .deb. The build runs without a
# network where the system allows it (unshare -n, as root), so a test or a
# configure step that reaches out fails here. Everything happens in a
# temporary folder; the tree is left as it is.
#
#   tools/check_debian_build.sh [commit]     (default: HEAD)
#
# Needs debhelper and the build dependencies, those of
# packaging/debian-packages.txt marked `debian` (dpkg-buildpackage checks
# them and says which are missing).
set -euo pipefail
cd "$(dirname "$0")/.."

revision=${1:-HEAD}
version=$(git show "$revision:CMakeLists.txt" | sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p')
[[ -n $version ]] || {
  echo "no project(VERSION) in CMakeLists.txt" >&2
  exit 1
}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-debian.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
source_dir="$scratch/quorvane-$version"

# The upstream tarball, and the tree unpacked from it.
git archive --format=tar --prefix="quorvane-$version/" "$revision" |
  gzip -9n >"$scratch/quorvane_$version.orig.tar.gz"
tar -xzf "$scratch/quorvane_$version.orig.tar.gz" -C "$scratch"

# The packaging, as short as debhelper lets it be. The build dependencies
# are the commit's own list, CMake at the version its CMakeLists.txt asks for.
cmake_minimum=$(sed -n 's/^cmake_minimum_required(VERSION \([0-9.]*\))$/\1/p' \
  "$source_dir/CMakeLists.txt")
build_depends=$("$source_dir/tools/debian_packages.sh" debian |
  sed "s/^cmake\$/cmake (>= $cmake_minimum)/" | paste -sd, - | sed 's/,/, /g')
mkdir -p "$source_dir/debian/source"
echo "3.0 (quilt)" >"$source_dir/debian/source/format"
cat >"$source_dir/debian/control" <<EOF
Source: quorvane
Section: utils
Priority: optional
Maintainer: Quorvane maintainers <maintainers@quorvane.invalid>
Build-Depends: debhelper-compat (= 13), $build_depends
Standards-Version: 4.6.2
Rules-Requires-Root: no

Package: quorvane
Architecture: any
Depends: \${shlibs:Depends}, \${misc:Depends}
Description: personalised carbon footprint detector for the console
 Quorvane asks how many hours a day you use a few devices and works out
 your emissions.
EOF
cat >"$source_dir/debian/rules" <<'EOF'
#!/usr/bin/make -f
export DEB_BUILD_MAINT_OPTIONS = hardening=+all

%:
	dh $@ --buildsystem=cmake

override_dh_auto_configure:
	dh_auto_configure -- -DQUORVANE_STATIC_RUNTIME=OFF
EOF
chmod +x "$source_dir/debian/rules"
cat >"$source_dir/debian/changelog" <<EOF
quorvane ($version-1) unstable; urgency=medium

  * A check of the upstream build.

 -- Quorvane maintainers <maintainers@quorvane.invalid>  $(date -R -u -d "@$(git log -1 --format=%ct "$revision")")
EOF
cat >"$source_dir/debian/copyright" <<'EOF'
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: quorvane

Files: *
Copyright: the Quorvane developers
License: Expat
EOF

offline=()
if [[ $(id -u) -eq 0 ]] && unshare -n true 2>/dev/null; then
  offline=(unshare -n)
  echo "== dpkg-buildpackage, without a network"
else
  echo "== dpkg-buildpackage (cannot drop the network here: it stays)"
fi
cores=$(nproc)
status=0
(cd "$source_dir" && DEB_BUILD_OPTIONS="parallel=$cores" "${offline[@]}" \
  dpkg-buildpackage -us -uc) >"$scratch/build.log" 2>&1 || status=$?
if [[ $status -ne 0 ]]; then
  tail -n 60 "$scratch/build.log" >&2
  echo "dpkg-buildpackage failed (status $status)" >&2
  exit 1
fi
grep -E '^[0-9]+% tests passed' "$scratch/build.log" || true
# Debian's flags (_FORTIFY_SOURCE among them) bring warnings of their own;
# the build does not make them errors, so they are shown here.
warnings=$(grep -E ': warning: ' "$scratch/build.log" | sort -u || true)
if [[ -n $warnings ]]; then
  echo "compiler warnings under Debian's flags:"
  echo "$warnings"
else
  echo "no compiler warning under Debian's flags"
fi
deb=("$scratch"/quorvane_"$version"-1_*.deb)
echo "built: $(basename "${deb[0]}")"
dpkg-deb --contents "${deb[0]}" | awk '{ print "  " $6 }'
# The hardening that hardening=+all asks for, as the executable shows it.
dpkg-deb -x "${deb[0]}" "$scratch/installed"
binary="$scratch/installed/usr/bin/quorvane"
readelf -d "$binary" | grep -q 'BIND_NOW\|FLAGS.*NOW' || {
  echo "no immediate binding (-z now)" >&2
  exit 1
}
readelf -lW "$binary" | grep -q GNU_RELRO || {
  echo "no RELRO" >&2
  exit 1
}
readelf -hW "$binary" | grep -q 'DYN (' || {
  echo "not position-independent" >&2
  exit 1
}
readelf -dW "$binary" | grep -q 'NEEDED.*libstdc++' || {
  echo "the C++ runtime is not linked dynamically" >&2
  exit 1
}
echo "the executable: position-independent, full RELRO, the C++ runtime shared"
