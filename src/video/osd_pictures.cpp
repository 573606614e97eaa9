// The tray and cursor pictures from the archive built into the program.
#include "common/zip/zip.h"
#include "video/osd_internal.h"

u8* OsdTrayPicture = nullptr;
u8* OsdCursorPicture = nullptr;

// A member of another size is not the picture this code draws: refuse it.
static int OsdLoadPicture(u8** slot, const char* name, u32 expected) {
    if (*slot) return 1;
    u32 size = 0;
    u8* data = ZipExtractAlloc(name, nullptr, &size);
    if (!data) return 0;
    if (size != expected) {
        ZipFree(data);
        return 0;
    }
    *slot = data;
    return 1;
}

int OsdLoadTrayPicture() {
    return OsdLoadPicture(&OsdTrayPicture, "CDTray.raw", OsdTrayWidth * OsdTrayHeight);
}

int OsdLoadCursorPicture() {
    return OsdLoadPicture(&OsdCursorPicture, "Cursor_8.raw", OsdCursorSize * OsdCursorSize);
}

void OsdFreePictures() {
    ZipFree(OsdTrayPicture);
    ZipFree(OsdCursorPicture);
    OsdTrayPicture = nullptr;
    OsdCursorPicture = nullptr;
}
