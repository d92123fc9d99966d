// Whole files read into memory for the decoders.
#include "platform/common/file_bytes.h"

#include <stdio.h>
#include <stdlib.h>

uint8_t* file_bytes_read(const char* path, size_t size_max, size_t* size)
{
    *size = 0;
    FILE* file = fopen(path, "rb");
    if (!file)
        return nullptr;
    uint8_t* data = nullptr;
    long length = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        length = ftell(file);
    // A failed seek or ftell leaves length at -1, so it is refused here together with an empty
    // file, before anything is allocated.
    if (length > 0 && (size_t)length <= size_max && fseek(file, 0, SEEK_SET) == 0) {
        data = (uint8_t*)malloc((size_t)length);
        // A short read discards the buffer, so the caller never receives partly filled data.
        if (data && fread(data, 1, (size_t)length, file) != (size_t)length) {
            free(data);
            data = nullptr;
        }
    }
    fclose(file);
    if (data)
        *size = (size_t)length;
    return data;
}
