#!/usr/bin/env bash
# The drive and MP3 paths under wine, through a probe built from their own sources: a test
# wnaspi32.dll loaded the way the program loads it (request blocks, completions chained on
# the library's thread, the 16-try zero fill, the header read tried again while the drive
# model reads, layers that answer inside the call or refuse); the CD-ROM control calls on a
# machine with no drive; an MP3 made by lame decoded through wine's codec manager and
# compared with the WAV it was made from. These exercise the protocol and the glue, not a real drive.
# Usage: drives.sh DRAVIK_EXE SOURCE_DIR WORK_DIR
exe=$1 src=$2 work=$3 case_name=drives
# The folder's wnaspi32.dll, not wine's own.
wine_overrides="mscoree,mshtml=;wnaspi32=n"
source "$(dirname "$0")/wine_env.sh"
d=$src/src/mcd/disc
step=build
i686-w64-mingw32-g++ -std=c++20 -O2 -static -I"$src/src" -o "$dir/probe.exe" "$here/drives_probe.cpp" \
  "$d/cd_scsi.cpp" "$d/cd_ioctl_win32.cpp" "$d/aspi_win32.cpp" "$d/mp3_info.cpp" "$d/mp3_sector.cpp" \
  "$d/mp3_acm_win32.cpp" "$src/src/common/file_open_win32.cpp" -lmsacm32 || fail "probe not built"
i686-w64-mingw32-g++ -std=c++20 -O2 -static -shared -I"$src/src" -o "$dir/wnaspi32.dll" "$here/fake_wnaspi32.cpp" ||
  fail "test library not built"
probe() { (cd "$dir" && timeout 120 wine ./probe.exe "$@") 2>"$dir/probe.log" | tr -d '\r' | tee -a "$dir/probe.txt"; }

step=aspi
FAKE_ASPI_FAIL=101 probe aspi > "$dir/aspi.txt"; cat "$dir/aspi.txt"
grep -q '^FAIL' "$dir/aspi.txt" && fail "$(grep '^FAIL' "$dir/aspi.txt")"
grep -q '^ok refused' "$dir/aspi.txt" || fail "the probe ended early"

step=nodrive
rm "$dir/wnaspi32.dll"
probe nodrive > "$dir/nodrive.txt"; cat "$dir/nodrive.txt"
grep -q '^FAIL' "$dir/nodrive.txt" && fail "$(grep '^FAIL' "$dir/nodrive.txt")"
grep -q 'absent drive' "$dir/nodrive.txt" || fail "the probe ended early"

step=program
mkdir -p "$dir/prog"
cp "$exe" "$dir/prog/Dravik.exe"
printf 'ForceCompatibleGFX=1\r\nCurrentRenderMode=1\r\nFullScreen=0\r\nAlternateTiming=1\r\nSoundDisabled=1\r\nMSNStatusEnabled=0\r\nDefaultDrive=0:1:0 GONE\r\n' \
  > "$dir/prog/Dravik.ini"
(cd "$dir/prog" && exec timeout 120 wine ./Dravik.exe) >"$dir/wine.log" 2>&1 &
wine_pid=$!
probe close > "$dir/close.txt"; cat "$dir/close.txt"
grep -q '^ok program' "$dir/close.txt" || fail "$(cat "$dir/close.txt")"
for _ in $(seq 60); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.5; done
kill -0 "$wine_pid" 2>/dev/null && fail "the program did not end"
wine_pid=""
# The program's own list, built at start-up, holds no drive: the chosen one that is not there
# becomes None in the settings saved at exit.
grep -q '^DefaultDrive=X:X:X None' "$dir/prog/Dravik.ini" || fail "DefaultDrive kept: $(grep DefaultDrive "$dir/prog/Dravik.ini")"
echo "ok program: DefaultDrive of an absent drive saved as None"

step=mp3
command -v lame >/dev/null || fail "lame is needed"
sox -n -r 44100 -c 2 -b 16 "$dir/tone.wav" synth 3 sine 200-3000 gain -6 || fail "sox is needed"
sox -n -r 22050 -c 1 -b 16 "$dir/mono.wav" synth 3 sine 150-2500 gain -6 || fail "sox is needed"
lame --quiet -b 192 "$dir/tone.wav" "$dir/tone.mp3" || fail "lame failed"
lame --quiet -b 64 -m m "$dir/mono.wav" "$dir/mono.mp3" || fail "lame failed"
for t in tone mono; do
  probe mp3 "$t.mp3" "$t.raw" > "$dir/$t.txt"; cat "$dir/$t.txt"
  grep -q '^FAIL' "$dir/$t.txt" && fail "$(grep '^FAIL' "$dir/$t.txt")"
  grep -q '^ok decoded' "$dir/$t.txt" || fail "the probe ended early"
  python3 "$here/drives_compare.py" "$dir/$t.wav" "$dir/$t.raw" || fail "$t: decoded samples differ from the WAV"
done
echo "wine drives: 5 passed, 0 failed"
