// Message files (.msg) as a modder may hand them over: any bytes, read into the 16
// slots of 72 characters.
#include "fuzz/fuzz.h"
#include "world/point.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char path[FUZZ_PATH_SIZE];
    fuzz_write("lines.msg", data, size);
    fuzz_path("lines.msg", path);
    load_messages(path);
    fuzz_check_messages();
    return 0;
}
