// Without the platform's codec manager no MP3 stream opens: MP3 tracks read as silence.
#include <cstring>

#include "mcd/disc/mp3.h"

int Mp3OpenDecoder() { return 0; }
void Mp3CloseDecoder() {}
bool Mp3HasDecoder() { return false; }
void Mp3DecodeBytes(u8* destination, FILE*, u32 n) { memset(destination, 0, n); }
