// The record kept by the sound module stand-in (sound_probe.cpp): every call the
// game makes, in order, read by sound_test through the module's own symbols.
#pragma once

enum { PROBE_CALL_MAX = 64, PROBE_PATH_MAX = 128 };

struct ProbeCall {
    char function[12];      // "DSinit", "DSload" ...
    int slot, volume, reserved;
    char path[PROBE_PATH_MAX];
};

struct ProbeLog {
    int init_result;        // what DSinit returns; set by the test
    int call_count;         // calls made, also past PROBE_CALL_MAX
    ProbeCall calls[PROBE_CALL_MAX];
};
