// Mission point files (.pd1) and the message file beside them, as a modder may hand
// them over. An input is a point file followed by its message file: the point file
// is as long as its count says (all of the input when it is shorter), the rest is
// the message file, which is missing when nothing is left.
#include "fuzz/fuzz.h"
#include "world/point.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t points_size = fuzz_point_file_size(data, size, POINT_MAX);
    fuzz_write("mission.pd1", data, points_size);
    if (points_size < size)
        fuzz_write("mission.msg", data + points_size, size - points_size);
    else
        fuzz_remove("mission.msg");
    if (!load_points(fuzz_folder(), "mission.pd1"))
        return 0;
    fuzz_require(point_count >= 0 && point_count <= POINT_MAX, "the point count is within the table");
    fuzz_require((size_t)point_count <= (points_size < 2 ? 0 : (points_size - 2) / FUZZ_POINT_RECORD_SIZE),
                 "only the records the file holds are loaded");
    static const int head_labels[EVENT_CHAIN_COUNT] = {POINT_LABEL_CHAIN_0, POINT_LABEL_CHAIN_1,
                                                       POINT_LABEL_CHAIN_2};
    for (int chain = 0; chain < EVENT_CHAIN_COUNT; chain++)
        fuzz_require(event_cursor[chain] == -1 ||
                         (point_valid(event_cursor[chain]) && points[event_cursor[chain]].p3 == head_labels[chain]),
                     "a chain starts at a loaded point carrying its label");
    fuzz_check_messages();
    return 0;
}
