// Text .x models as a modder may hand them over: read into one mesh whose indices
// and subsets the drawing can trust, or refused whole; the copy the in-between poses
// start from keeps the same promises.
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    XMesh mesh;
    int ok = xfile_parse((const char*)data, size, &mesh);
    fuzz_check_mesh(ok, mesh);
    if (ok) {
        XMesh copy;
        fuzz_require(xfile_copy(mesh, &copy), "a loaded model can be copied");
        fuzz_check_mesh(1, copy);
        xfile_free(&copy);
    }
    xfile_free(&mesh);
    return 0;
}
