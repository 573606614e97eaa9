#!/usr/bin/env bash
# Installs what building and testing need on a Debian 12 machine. Sourced by run.sh and test.sh.
packages=(cmake g++ clang libclang-rt-14-dev libgtest-dev libbenchmark-dev zlib1g-dev
  g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32 xvfb xdotool x11-apps
  pulseaudio imagemagick binutils-m68k-linux-gnu z80asm binutils-sh-elf python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run as root:"
    echo "  dpkg --add-architecture i386 && apt-get update && apt-get install -y ${missing[*]}"
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  dpkg --print-foreign-architectures | grep -q i386 || dpkg --add-architecture i386
  apt-get update -q >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >/dev/null || {
    echo "apt-get install failed"; exit 1; }
fi
