#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Cross-builds Apache's own htpasswd.exe for 64-bit Windows from Debian's source
# packages of apache2, apr and apr-util, linked statically (one file, no DLL).
#   build-htpasswd-win.sh [DEST]   -> DEST/htpasswd.exe, DEST/LICENSE, DEST/NOTICE
# The result is cached in $KEYWARDEN_HTPASSWD_CACHE (default
# ~/.cache/keywarden/htpasswd-win), so a second run only copies it.
# Needs: dpkg-dev (apt-get source), cmake, ninja-build, gcc, g++-mingw-w64-x86-64-posix.
# The system's apt configuration is left alone: the deb-src entry lives in a
# private list and a private state folder.
set -euo pipefail

cache="${KEYWARDEN_HTPASSWD_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/keywarden/htpasswd-win}"
dest="${1:-}"
here="$(cd "$(dirname "$0")/.." && pwd)"
cc=x86_64-w64-mingw32-gcc-posix

deliver() {
  if [[ -n "$dest" ]]; then
    mkdir -p "$dest"
    cp "$cache/htpasswd.exe" "$cache/LICENSE" "$cache/NOTICE" "$dest/"
  fi
  echo "$cache/htpasswd.exe"
}

if [[ -s "$cache/htpasswd.exe" && -s "$cache/LICENSE" && -s "$cache/NOTICE" ]]; then
  deliver
  exit 0
fi

work="$cache/work"
rm -rf "$work"
mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial"
cd "$work"

# --- sources -----------------------------------------------------------------
. /etc/os-release
echo "deb-src http://deb.debian.org/debian ${VERSION_CODENAME:-bookworm} main" >apt/sources.list
apt_opts=(
  -o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache::Archives="$work/apt/archives"
  -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o APT::Sandbox::User=root
)
apt-get "${apt_opts[@]}" -qq update
# apt-get source checks each download against the signed Sources index.
apt-get "${apt_opts[@]}" -qq source apache2 apr apr-util >/dev/null
apr=$(echo apr-1.*/)
apu=$(echo apr-util-1.*/)
httpd=$(echo apache2-2.*/)
apr=${apr%/} apu=${apu%/} httpd=${httpd%/}

# --- apr, through its own CMake, with three mingw-w64 fixes --------------------
# 1. Its character-table generator runs on the build machine, not the target.
sed -i 's|COMMAND $<TARGET_FILE:gen_test_char> >|COMMAND ${APR_HOST_GEN_TEST_CHAR} >|' "$apr/CMakeLists.txt"
gcc -o gen_test_char "$apr/tools/gen_test_char.c"
# 2. mingw-w64's COM headers need the user types that NOUSER leaves out, and
#    its wtypes.h has another include guard than MSVC's.
python3 - "$apr" <<'PY'
import sys
root = sys.argv[1]
def edit(path, old, new):
    text = open(path).read()
    if old not in text:
        sys.exit(f"{path}: expected text not found")
    open(path, "w").write(text.replace(old, new, 1))
edit(f"{root}/include/apr.hwc", "#ifndef NOUSER\n#define NOUSER\n#endif\n", "")
edit(f"{root}/include/arch/win32/apr_private.h",
     "#ifdef __wtypes_h__\n#include <accctrl.h>\n#else\n#define __wtypes_h__\n#include <accctrl.h>\n#undef __wtypes_h__\n#endif",
     "#include <accctrl.h>")
# 3. mingw-w64 lacks the interface-name functions' declarations (IF_NAMESIZE).
edit(f"{root}/include/arch/win32/apr_private.h",
     "#define HAVE_IF_INDEXTONAME 1\n#define HAVE_IF_NAMETOINDEX 1\n",
     "#ifndef __MINGW32__\n#define HAVE_IF_INDEXTONAME 1\n#define HAVE_IF_NAMETOINDEX 1\n#endif\n")
PY
cmake -S "$apr" -B b-apr -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DAPR_HOST_GEN_TEST_CHAR="$work/gen_test_char" >/dev/null
cmake --build b-apr --target apr-1 -j "$(nproc)" >/dev/null

# --- the few pieces of apr-util that htpasswd uses (no iconv) ------------------
mkdir -p b-apu
cp "$apu/include/apu.hw" b-apu/apu.h
cp "$apu/include/apu_want.hw" b-apu/apu_want.h
cp "$apu/include/private/apu_config.hw" b-apu/apu_config.h
sed -i 's/^#define APU_HAVE_APR_ICONV .*/#define APU_HAVE_APR_ICONV      0/' b-apu/apu.h
flags=(-O2 -DAPR_DECLARE_STATIC -DAPU_DECLARE_STATIC -DWIN32 -Ib-apu -Ib-apr -I"$apr/include" -I"$apu/include"
  -I"$apu/include/private")
objects=()
for src in crypto/apr_md5.c crypto/apr_sha1.c crypto/apr_passwd.c crypto/crypt_blowfish.c xlate/xlate.c \
  encoding/apr_base64.c; do
  obj="b-apu/$(basename "$src" .c).o"
  "$cc" "${flags[@]}" -c "$apu/$src" -o "$obj"
  objects+=("$obj")
done
# apr's Windows atomics fall back on the generic 64-bit ones, which its CMake leaves out.
"$cc" -O2 -DAPR_DECLARE_STATIC -DWINNT -Ib-apr -I"$apr/include" -I"$apr/include/arch/win32" \
  -I"$apr/include/arch/unix" -I"$apr/include/private" -c "$apr/atomic/unix/mutex64.c" -o b-apu/mutex64.o
objects+=(b-apu/mutex64.o)

# --- htpasswd itself -------------------------------------------------------------
for src in htpasswd passwd_common; do
  "$cc" "${flags[@]}" -c "$httpd/support/$src.c" -o "b-apu/$src.o"
done
"$cc" -static -s -o htpasswd.exe b-apu/htpasswd.o b-apu/passwd_common.o "${objects[@]}" b-apr/libapr-1.a \
  -lws2_32 -ladvapi32 -lrpcrt4 -lshell32 -lmswsock

cp htpasswd.exe "$httpd/LICENSE" "$httpd/NOTICE" "$cache/"
cd "$cache"
rm -rf "$work"
deliver
