#!/usr/bin/env bash
# Installs what building and testing need on a Debian 12 machine. Sourced by run.sh and test.sh.
packages=(cmake g++ clang clang-format libclang-rt-14-dev libgtest-dev libbenchmark-dev zlib1g-dev
  g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32 xvfb xdotool x11-apps
  pulseaudio imagemagick sox ffmpeg binutils-m68k-linux-gnu z80asm binutils-sh-elf python3 locales x11-utils lame iproute2
  genisoimage googletest libz-mingw-w64-dev libx11-dev)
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
# The program's texts are Windows-1251; under wine that code page comes with a Russian locale.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  if [ "$(id -u)" -eq 0 ]; then
    sed -i 's/^# *\(ru_RU.UTF-8 UTF-8\)/\1/' /etc/locale.gen 2>/dev/null
    grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'ru_RU.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen >/dev/null || echo "locale-gen failed: the wine cases show the texts in another code page"
  else
    echo "The Russian locale is missing. Run as root: echo 'ru_RU.UTF-8 UTF-8' >> /etc/locale.gen && locale-gen"
  fi
fi
