// The two doors every field of every state file goes through: all or nothing.
#include <cstring>

#include "media/state.h"

bool StateWrite(const void* data, size_t count, StateFile* file) {
    return file->out && fwrite(data, 1, count, file->out) == count;
}

bool StateRead(void* data, size_t count, StateFile* file) {
    if (!file->in || file->at > file->size || file->size - file->at < count) return false;
    memcpy(data, file->in + file->at, count);
    file->at += count;
    return true;
}
