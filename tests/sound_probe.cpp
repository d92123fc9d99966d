// A stand-in for the sound module that plays nothing and records every call, so
// that a test sees exactly what the game asks of the module. Built a second time
// with PROBE_WITHOUT_DSVER as a module that lacks one of the six functions.
#include <stdio.h>
#include <string.h>

#include "platform/sound/ezds.h"
#include "tests/sound_probe.h"

extern "C" DS_EXPORT ProbeLog probe_log;
ProbeLog probe_log = {1, 0, {}};

static void record(const char* function, int slot, int volume, int reserved, const char* path)
{
    if (probe_log.call_count < PROBE_CALL_MAX) {
        ProbeCall& call = probe_log.calls[probe_log.call_count];
        snprintf(call.function, sizeof call.function, "%s", function);
        call.slot = slot;
        call.volume = volume;
        call.reserved = reserved;
        snprintf(call.path, sizeof call.path, "%s", path ? path : "");
    }
    probe_log.call_count++;
}

int DSinit(void*)
{
    record("DSinit", -1, 0, 0, nullptr);
    return probe_log.init_result;
}

int DSload(const char* path, int slot)
{
    record("DSload", slot, 0, 0, path);
    return 1;
}

int DSplay(int slot, int volume, int reserved)
{
    record("DSplay", slot, volume, reserved, nullptr);
    return 1;
}

void DSrelease(int slot)
{
    record("DSrelease", slot, 0, 0, nullptr);
}

void DSend(void)
{
    record("DSend", -1, 0, 0, nullptr);
}

#ifndef PROBE_WITHOUT_DSVER
int DSver(void)
{
    record("DSver", -1, 0, 0, nullptr);
    return 100;
}
#endif
