// The game side of sound against a module that records its calls, and the real
// module under SDL's dummy audio driver.
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "objects/sound.h"
#include "platform/platform.h"
#include "platform/sound/ezds.h"
#include "shell/config.h"
#include "shell/shell.h"
#include "tests/sound_probe.h"
#include "tests/support/fixture.h"

namespace {

// Loads the recording module as the game's sound module, with an empty record.
class SoundProbe : public ::testing::Test {
protected:
    // The record lives inside the module, so the test opens the module itself and keeps it open;
    // log then stays valid after the game has let go of its own handle. Both have to be the same
    // loaded copy, or the game's calls would not show up in log.
    void SetUp() override
    {
        own_handle = platform_library_open(SOUND_PROBE_PATH);
        ASSERT_NE(own_handle, nullptr);
        log = (ProbeLog*)platform_library_symbol(own_handle, "probe_log");
        ASSERT_NE(log, nullptr);
        memset(log, 0, sizeof *log);
        // Clearing the record also cleared init_result, and a 0 from DSinit means failure.
        log->init_result = 1;
        memset(&config, 0, sizeof config);
        camera_x = camera_y = camera_z = 0;
        sound_set_library_path(SOUND_PROBE_PATH);
        ASSERT_EQ(sound_library_load(), 1);
    }
    void TearDown() override
    {
        // Tests that went through run_with_addon_sound have freed the module already, so this can
        // be the second call in a row. Closing own_handle comes last because log points into that
        // module.
        sound_library_free();
        sound_set_library_path(nullptr);
        platform_library_close(own_handle);
    }
    // The start-up and shutdown steps that concern sound, as the shell runs them,
    // with an add-on extra object file read in between.
    void run_with_addon_sound(void)
    {
        if (config.sound_on)
            sound_start();
        sound_play_at(1, 0, 0, SS_HIT_PERSON, 65);
        sound_release(SS_ADDON);
        sound_load(SS_ADDON, "./addon/moo.wav");
        sound_play_at(0, 0, 1, SS_ADDON, 100);
        // Asked again rather than remembered: sound_start switches sound_on off when DSinit fails,
        // and then DSend is not to be called.
        if (config.sound_on)
            sound_end();
        sound_library_free();
    }
    std::vector<std::string> functions(void)
    {
        std::vector<std::string> names;
        // call_count keeps counting past PROBE_CALL_MAX while the array does not grow, so both
        // limits are needed.
        for (int i = 0; i < log->call_count && i < PROBE_CALL_MAX; i++)
            names.push_back(log->calls[i].function);
        return names;
    }

    void* own_handle = nullptr;
    ProbeLog* log = nullptr;
};

// Each unit of distance takes 3 percent of the base volume, and the result is cut toward zero: at
// 10 units t is 30, and 70 x 0.65 = 45.5 gives 45. Once t has passed 100 the module is not called
// at all.
TEST_F(SoundProbe, VolumeFallsWithDistanceFromTheCamera)
{
    struct Case {
        float dx, dy, dz;
        int base_volume;
        int played;     // 0: no call
        int volume;
    };
    // The distances 33.3 and 33.34 sit on either side of the limit at 100 / 3. A base of 200
    // becomes 200 - 256 = -56 in a signed byte and reaches the module like that.
    const Case cases[] = {
        {10, 0, 0, 65, 1, 45},      // trunc(70 x 0.65)
        {6, 0, 8, 65, 1, 45},       // the same distance off the axes
        {0, 0, 0, 65, 1, 65},       // at the camera: the base volume
        {0, 0, 0, 100, 1, 100},
        {0, -5, 0, 40, 1, 34},      // trunc(85 x 0.4)
        {33.3f, 0, 0, 100, 1, 0},   // t = 99.9, still called, at 0
        {0, 0, 33.34f, 100, 0, 0},  // t = 100.02: nothing
        {34, 0, 0, 65, 0, 0},
        {0, 0, 0, 200, 1, -56},     // the base volume is a signed byte
        {NAN, 0, 0, 100, 0, 0},     // a position gone bad plays nothing
        {0, INFINITY, 0, 100, 0, 0},
        {0, 0, -INFINITY, 100, 0, 0},
    };
    config.sound_on = 1;
    camera_x = 1;
    camera_y = 2;
    camera_z = -3;
    for (const Case& c : cases) {
        log->call_count = 0;
        sound_play_at(camera_x + c.dx, camera_y + c.dy, camera_z + c.dz, SS_BANG2, c.base_volume);
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << "," << c.dz << " base "
                                        << c.base_volume);
        // Stops the test on a mismatch, since calls[0] could otherwise still hold an earlier case.
        ASSERT_EQ(log->call_count, c.played);
        if (c.played) {
            EXPECT_STREQ(log->calls[0].function, "DSplay");
            EXPECT_EQ(log->calls[0].slot, SS_BANG2);
            EXPECT_EQ(log->calls[0].volume, c.volume);
            EXPECT_EQ(log->calls[0].reserved, 0);
        }
    }
}

TEST_F(SoundProbe, EveryBaseVolumeIsKeptAtTheCamera)
{
    config.sound_on = 1;
    // Each whole volume has to survive the scaling exactly. A factor such as 0.29 has no exact
    // binary form, so a product could land just below 29 and be cut to 28. Volume 0 still makes a
    // call.
    for (int base = 0; base <= 100; base++) {
        log->call_count = 0;
        sound_play_at(0, 0, 0, SS_BANG1, base);
        ASSERT_EQ(log->call_count, 1);
        EXPECT_EQ(log->calls[0].volume, base);
    }
}

TEST_F(SoundProbe, SoundOffReachesTheModuleOnlyForTheAddonSlot)
{
    config.sound_on = 0;
    run_with_addon_sound();
    // Neither play arrives, and DSinit and DSend are skipped, but the add-on slot is still
    // released and loaded.
    EXPECT_EQ(functions(), (std::vector<std::string>{"DSrelease", "DSload"}));
    EXPECT_EQ(log->calls[0].slot, SS_ADDON);
    EXPECT_EQ(log->calls[1].slot, SS_ADDON);
    EXPECT_STREQ(log->calls[1].path, "./addon/moo.wav");
}

TEST_F(SoundProbe, SoundOnInitialisesLoadsFourteenSlotsAndEnds)
{
    config.sound_on = 1;
    run_with_addon_sound();
    // One DSinit, a load for each fixed slot, then the five calls that come from the later steps
    // of run_with_addon_sound. With fourteen slots that makes 20, well under PROBE_CALL_MAX, so
    // the record is complete.
    std::vector<std::string> expected = {"DSinit"};
    expected.insert(expected.end(), SOUND_FIXED_COUNT, "DSload");
    expected.insert(expected.end(), {"DSplay", "DSrelease", "DSload", "DSplay", "DSend"});
    ASSERT_EQ(functions(), expected);
    for (int slot = 0; slot < SOUND_FIXED_COUNT; slot++)
        EXPECT_EQ(log->calls[1 + slot].slot, slot);
    EXPECT_STREQ(log->calls[1 + SS_BANG1].path, "./data/sound/bang1.wav");
    EXPECT_STREQ(log->calls[1 + SS_HIT_BLOCK_2].path, "./data/sound/hit3.wav");
    EXPECT_STREQ(log->calls[1 + SS_EXPLOSION].path, "./data/sound/bang.wav");
    EXPECT_STREQ(log->calls[1 + SS_BANG5].path, "./data/sound/bang5.wav");
    // The first play follows the loads. Its distance of 1 leaves 97 percent: 65 x 97 / 100 is 63
    // in whole numbers.
    EXPECT_EQ(log->calls[1 + SOUND_FIXED_COUNT].volume, 65 * 97 / 100);
    EXPECT_EQ(config.sound_on, 1);
}

TEST_F(SoundProbe, AFailedInitialisationSilencesTheRun)
{
    // Only the low byte of the module's answer counts.
    for (int result : {0, 0x100}) {
        memset(log, 0, sizeof *log);
        log->init_result = result;
        config.sound_on = 1;
        // run_with_addon_sound frees the module at its end, so the second round needs this load;
        // in the first round it repeats the one in SetUp.
        ASSERT_EQ(sound_library_load(), 1);
        run_with_addon_sound();
        EXPECT_EQ(config.sound_on, 0);
        EXPECT_EQ(functions(), (std::vector<std::string>{"DSinit", "DSrelease", "DSload"}));
    }
}

TEST(SoundLibrary, AMissingOrIncompleteModuleDoesNotLoad)
{
    // Held open here so that its record outlives the game's refusal.
    void* incomplete = platform_library_open(SOUND_PROBE_INCOMPLETE_PATH);
    ASSERT_NE(incomplete, nullptr);
    ProbeLog* incomplete_log = (ProbeLog*)platform_library_symbol(incomplete, "probe_log");
    ASSERT_NE(incomplete_log, nullptr);
    incomplete_log->call_count = 0;
    for (const char* path : {"/nonexistent/ezds.so", SOUND_PROBE_INCOMPLETE_PATH, ""}) {
        sound_set_library_path(path[0] ? path : "/nonexistent");
        EXPECT_EQ(sound_library_load(), 0) << path;
        // Nothing is left half-loaded to be called later.
        config.sound_on = 1;
        // sound_on is set, so it is the failed load that has to keep these calls from reaching a
        // module.
        sound_start();
        sound_load(SS_ADDON, "x.wav");
        sound_release(SS_ADDON);
        sound_play_at(0, 0, 0, SS_BANG1, 100);
        sound_end();
        sound_library_free();
    }
    EXPECT_EQ(incomplete_log->call_count, 0);
    sound_set_library_path(nullptr);
    platform_library_close(incomplete);
}

std::string copy_file(const std::string& from, const std::string& to)
{
    std::string command = "cp '" + from + "' '" + to + "'";
    EXPECT_EQ(system(command.c_str()), 0);
    return to;
}

TEST(SoundLibrary, TheModuleIsTakenFromTheProgramFolderNotTheCurrentOne)
{
    std::string folder = fixture_folder("sound-current-folder");
    copy_file(SOUND_PROBE_PATH, folder + "/ezds.so");
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    std::string beside_program = std::string(platform_program_folder()) + "ezds.so";
    // Clears away a module that an earlier run may have left there; with it the first refusal
    // below would not happen.
    unlink(beside_program.c_str());

    sound_set_library_path(nullptr);
    EXPECT_EQ(sound_library_load(), 0);
    sound_set_library_path("ezds.so");
    EXPECT_EQ(sound_library_load(), 0);
    sound_set_library_path("./ezds.so");
    EXPECT_EQ(sound_library_load(), 0);

    copy_file(SOUND_PROBE_PATH, beside_program);
    sound_set_library_path(nullptr);
    EXPECT_EQ(sound_library_load(), 1);
    sound_library_free();
    // Both changes would outlast this test: the file would be found by later loads, and the
    // current folder belongs to the whole process.
    unlink(beside_program.c_str());
    ASSERT_EQ(chdir(previous), 0);
}

// --- The real module.

struct Module {
    // Owned by the test, which closes it last; the functions below cannot be called after that.
    void* handle;
    DSinitFunction init;
    DSloadFunction load;
    DSplayFunction play;
    DSreleaseFunction release;
    DSendFunction end;
    DSverFunction ver;
};

Module open_real_module(const char* audio_driver)
{
    // Has to be set before DSinit, because SDL reads the variable when its audio starts. The 1
    // replaces a value already in the environment.
    setenv("SDL_AUDIODRIVER", audio_driver, 1);
    Module module = {};
    module.handle = platform_library_open(TORVANE_GAME_DIR "/ezds.so");
    EXPECT_NE(module.handle, nullptr);
    module.init = (DSinitFunction)platform_library_symbol(module.handle, "DSinit");
    module.load = (DSloadFunction)platform_library_symbol(module.handle, "DSload");
    module.play = (DSplayFunction)platform_library_symbol(module.handle, "DSplay");
    module.release = (DSreleaseFunction)platform_library_symbol(module.handle, "DSrelease");
    module.end = (DSendFunction)platform_library_symbol(module.handle, "DSend");
    module.ver = (DSverFunction)platform_library_symbol(module.handle, "DSver");
    EXPECT_TRUE(module.init && module.load && module.play && module.release && module.end &&
                module.ver);
    return module;
}

// A mono 16-bit PCM wave of a 440 Hz tone.
std::string write_wave(const std::string& path, int rate, int frames)
{
    std::vector<uint8_t> bytes;
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) bytes.push_back((v >> (8 * i)) & 255); };
    auto put16 = [&](uint16_t v) { bytes.push_back(v & 255); bytes.push_back(v >> 8); };
    auto text = [&](const char* s) { bytes.insert(bytes.end(), s, s + 4); };
    text("RIFF");
    // The size after RIFF leaves out the first 8 bytes: 44 of header less 8 is 36, plus 2 for each
    // frame. For 4410 frames that is 8856.
    put32(36 + frames * 2);
    text("WAVE");
    text("fmt ");
    put32(16);
    put16(1);          // PCM
    put16(1);          // mono
    put32(rate);
    put32(rate * 2);   // bytes per second
    put16(2);          // bytes per frame
    put16(16);
    text("data");
    put32(frames * 2);
    // A peak of 12000 stays well inside the 16-bit limit of 32767. The cast through int16_t keeps
    // the negative half of the wave as two's complement.
    for (int i = 0; i < frames; i++)
        put16((uint16_t)(int16_t)(12000 * sin(i * 2 * M_PI * 440 / rate)));
    return fixture_write(path, bytes.data(), bytes.size());
}

TEST(SoundModule, PlaysAGeneratedWaveOnTheDummyDriver)
{
    std::string folder = fixture_folder("sound-module");
    std::string tone = write_wave(folder + "/tone.wav", 22050, 4410);
    // Has 22 of the 44 header bytes. The text contains zeros, so its length comes from sizeof,
    // less the terminator, and not from strlen.
    const char truncated[] = "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\1\0";  // header cut short
    std::string garbage = fixture_write(folder + "/garbage.wav", truncated, sizeof truncated - 1);
    Module ds = open_real_module("dummy");

    // Before DSinit nothing loads or plays, and nothing breaks.
    EXPECT_EQ(ds.load(tone.c_str(), 0), 0);
    EXPECT_EQ(ds.play(0, 100, 0), 0);
    ds.release(0);
    ds.end();

    ASSERT_EQ(ds.init(nullptr), 1);
    EXPECT_EQ(ds.init(nullptr), 1);
    EXPECT_EQ(ds.ver(), 100);
    ASSERT_EQ(ds.load(tone.c_str(), 0), 1);
    ASSERT_EQ(ds.load(tone.c_str(), 14), 1);
    EXPECT_EQ(ds.play(0, 80, 0), 1);
    EXPECT_EQ(ds.play(14, 0, 0), 1);
    EXPECT_EQ(ds.play(14, 250, 0), 1);   // clamped
    EXPECT_EQ(ds.play(14, -56, 0), 1);   // silent
    // A firefight: far more sounds at once than voices; the newest always start.
    for (int i = 0; i < 200; i++)
        ASSERT_EQ(ds.play(i % 2 ? 0 : 14, 50, 0), 1) << i;

    // Bad slots, empty slots and bad files are refused without harm.
    for (int slot : {-1, 15, 1000})
        EXPECT_EQ(ds.load(tone.c_str(), slot), 0) << slot;
    // Slot 1 is in range, but nothing was loaded into it.
    for (int slot : {-1, 1, 15, 1000}) {
        EXPECT_EQ(ds.play(slot, 100, 0), 0) << slot;
        ds.release(slot);
    }
    EXPECT_EQ(ds.load(garbage.c_str(), 2), 0);
    EXPECT_EQ(ds.play(2, 100, 0), 0);
    EXPECT_EQ(ds.load((folder + "/missing.wav").c_str(), 3), 0);
    EXPECT_EQ(ds.load(nullptr, 3), 0);
    // A pipe is refused at once instead of waiting for a writer; a folder reads as nothing.
    ASSERT_EQ(mkfifo((folder + "/pipe.wav").c_str(), 0644), 0);
    EXPECT_EQ(ds.load((folder + "/pipe.wav").c_str(), 3), 0);
    EXPECT_EQ(ds.load(folder.c_str(), 3), 0);
    // A file that does not load leaves its slot empty, even when it held a sound.
    EXPECT_EQ(ds.load(garbage.c_str(), 14), 0);
    EXPECT_EQ(ds.play(14, 100, 0), 0);

    ds.release(0);
    EXPECT_EQ(ds.play(0, 100, 0), 0);
    ASSERT_EQ(ds.load(tone.c_str(), 0), 1);
    ds.end();
    // DSend drops the sound just loaded into slot 0, and a second DSend in a row is allowed.
    EXPECT_EQ(ds.play(0, 100, 0), 0);
    ds.end();

    // The module starts again after it ended.
    ASSERT_EQ(ds.init(nullptr), 1);
    ASSERT_EQ(ds.load(tone.c_str(), 5), 1);
    EXPECT_EQ(ds.play(5, 100, 0), 1);
    ds.end();
    platform_library_close(ds.handle);
}

TEST(SoundModule, WithoutAnAudioDeviceInitFailsAndEverythingStaysHarmless)
{
    std::string folder = fixture_folder("sound-no-device");
    std::string tone = write_wave(folder + "/tone.wav", 44100, 441);
    // SDL has no driver of this name, so DSinit fails as it would on a machine without sound.
    Module ds = open_real_module("no-such-driver");
    EXPECT_EQ(ds.init(nullptr), 0);
    EXPECT_EQ(ds.load(tone.c_str(), 0), 0);
    EXPECT_EQ(ds.play(0, 100, 0), 0);
    ds.release(0);
    ds.end();
    platform_library_close(ds.handle);
}

TEST(SoundModule, TheGamePlaysThroughTheRealModule)
{
    std::string folder = fixture_folder("sound-game");
    std::string tone = write_wave(folder + "/tone.wav", 44100, 4410);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    memset(&config, 0, sizeof config);
    config.sound_on = 1;
    sound_set_library_path(TORVANE_GAME_DIR "/ezds.so");
    ASSERT_EQ(sound_library_load(), 1);
    // The fourteen fixed sounds are missing here; only the add-on slot has one.
    sound_start();
    EXPECT_EQ(config.sound_on, 1);
    sound_release(SS_ADDON);
    sound_load(SS_ADDON, tone.c_str());
    camera_x = camera_y = camera_z = 0;
    // Distance 5 (from 3 and 4) takes 15 percent off: 85 x 0.9 = 76.5, so the volume is 76. The
    // slot played next is empty, and the game has to bear the module's refusal.
    sound_play_at(3, 0, 4, SS_ADDON, 90);
    sound_play_at(3, 0, 4, SS_BANG1, 90);
    sound_end();
    sound_library_free();
    sound_set_library_path(nullptr);
}

}  // namespace
