// The game-state machine, frame pacing and the caption list, driven headless.
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/headless/headless_gfx.h"
#include "platform/platform.h"
#include "shell/caption.h"
#include "shell/config.h"
#include "objects/sound.h"
#include "shell/objectives.h"
#include "shell/shell.h"
#include "tests/support/fixture.h"

namespace {

// Runs the shell on the headless platform, with keys, focus and clock set by the test, and checks
// its globals. Shell starts the program in the opening; its frame() sets the keys and runs one
// frame_step(), while click() and press() add a second frame for the release. The Pacing and
// FrameRate tests skip startup() and call pace_frame() and count_fps() with a clock and carried
// state they set themselves. Startup and Settings cover start-up failures and the configuration
// file. The globals outlive a test, so fixtures and tests first set the ones they depend on.
class Shell : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_reset();
        memset(&config, 0, sizeof config);
        memset(keys, 0, sizeof keys);
        // Releases are found by comparing with the previous frame, so a key left over here could
        // count as let go in the first frame.
        memset(prev_keys, 0, sizeof prev_keys);
        last_frame_time = 0;
        time_carry = 0;
        mission_result = 0;
        running = 1;
        // The opening and the menu demos load their missions from the game's folder.
        ASSERT_EQ(chdir(TORVANE_GAME_DIR), 0);
        // The path must be set before startup(), which loads the module and returns 0 if it
        // cannot. A failed assertion here keeps the test body from running.
        sound_set_library_path(TORVANE_GAME_DIR "/ezds.so");
        ASSERT_EQ(startup(), 1);
    }

    // One frame with the given keys held (all others up).
    void frame(std::initializer_list<int> held = {})
    {
        // Lifting all keys first turns anything held in the previous call into a release.
        for (int code = 0; code < 256; code++)
            headless_set_key(code, 0);
        for (int code : held)
            headless_set_key(code, 1);
        frame_step();
    }

    // Mouse clicks act when the button goes up, so the second frame is the one that does the work.
    void click()
    {
        frame({VK_LBUTTON});
        frame();
    }

    void press(int code)
    {
        frame({code});
        frame();
    }
};

TEST_F(Shell, StartupEntersTheOpeningWithItsCamera)
{
    EXPECT_EQ(game_state, GS_OPENING);
    EXPECT_EQ(mission_index, 64);
    // An index of -1 means that the opening has no player.
    EXPECT_EQ(player_index, -1);
    EXPECT_EQ(opening_frame, 0);
    EXPECT_FLOAT_EQ(camera_y, 5.8f);
    // This is -116 degrees in radians.
    EXPECT_FLOAT_EQ(camera_yaw, -2.0245814f);
    EXPECT_EQ(headless_cursor_shown, 0);
}

TEST_F(Shell, TheOpeningEndsAfter550Frames)
{
    for (int i = 0; i < 549; i++)
        frame();
    EXPECT_EQ(game_state, GS_OPENING);
    frame();
    EXPECT_EQ(game_state, GS_MISSION_SELECT);
    // The mission behind the menu may be any of 58 to 63, so only the range is checked.
    EXPECT_GE(mission_index, 58);
    EXPECT_LE(mission_index, 63);
    EXPECT_EQ(menu_fade, 0);
}

TEST_F(Shell, OpeningCreditsAppearOnTheirFrames)
{
    // Frames count from 0, so 21 calls are needed to run frame 20.
    for (int i = 0; i <= 20; i++)
        frame();
    ASSERT_EQ(captions[0].age, 1);  // added on frame 20, aged at the end of it
    EXPECT_STREQ(captions[0].text, "team NOVRA presents");
    EXPECT_FLOAT_EQ(captions[0].x, 130);
    // Brings the total to 411 frames, the last being frame 410. A caption aged 1 now was added on
    // that frame.
    for (int i = 0; i < 390; i++)
        frame();
    int found = 0;
    // All slots are searched, because the one used depends on which earlier captions are still
    // alive. The colour is part of the match.
    for (const Caption& c : captions)
        if (c.age == 1 && strcmp(c.text, "Torvane") == 0 && c.r == 255 && c.g == 0)
            found = 1;
    EXPECT_TRUE(found);
}

TEST_F(Shell, AClickOrEnterLeavesTheOpeningOnce)
{
    // Holding the button for 549 frames does not leave the opening; only letting go does.
    for (int i = 0; i < 549; i++)
        frame({VK_LBUTTON});
    // The release and the 550th frame come together: one change of state.
    frame();
    EXPECT_EQ(game_state, GS_MISSION_SELECT);
    EXPECT_EQ(opening_frame, 550);
    // A second change of state would show up by this frame.
    frame();
    EXPECT_EQ(game_state, GS_MISSION_SELECT);

    // Starts over from the opening. Enter then acts as soon as it goes down, within the first
    // frame.
    SetUp();
    frame({VK_RETURN});
    EXPECT_EQ(game_state, GS_MISSION_SELECT);
    EXPECT_EQ(opening_frame, 1);
}

TEST_F(Shell, EscapeReturnsToTheMenuKeepingTheListAndQuitsFromTheMenu)
{
    press(VK_ESCAPE);
    EXPECT_EQ(game_state, GS_MISSION_SELECT);
    EXPECT_EQ(running, 1);

    // Any value other than the top of the list would do; it shows that coming back does not scroll
    // the list.
    list_top = 25;
    // The states are set directly, without the steps that normally lead to them.
    for (GameState state : {GS_BRIEFING, GS_PLAY, GS_RESULT}) {
        game_state = state;
        press(VK_ESCAPE);
        EXPECT_EQ(game_state, GS_MISSION_SELECT) << state;
        EXPECT_EQ(list_top, 25) << state;
        EXPECT_EQ(running, 1) << state;
    }
    // The loop ended in the menu, where Escape clears running instead.
    press(VK_ESCAPE);
    EXPECT_EQ(running, 0);
}

TEST_F(Shell, BriefingAndResultLeaveOnAMouseRelease)
{
    game_state = GS_BRIEFING;
    frame({VK_LBUTTON});
    // The press alone changes nothing; the frame with the release does.
    EXPECT_EQ(game_state, GS_BRIEFING);
    frame();
    EXPECT_EQ(game_state, GS_PLAY);

    game_state = GS_RESULT;
    click();
    EXPECT_EQ(game_state, GS_MISSION_SELECT);
}

TEST_F(Shell, ADecidedMissionFadesOutToTheResult)
{
    game_state = GS_PLAY;
    play_fade = 0;
    // The state is entered by assignment, so the fade and the frame counter are cleared by hand.
    play_frames = 0;
    frame();
    EXPECT_EQ(play_fade, 4);
    EXPECT_EQ(play_frames, 1);

    mission_result = 1;
    frame();
    EXPECT_EQ(play_fade, 10);  // 6 a frame while below 255
    EXPECT_EQ(play_frames, 1);  // no longer counted once decided
    // From 10 in steps of 6 the fade reaches 256, the first value not below 255. From there it
    // grows by 2 a frame.
    while (play_fade < 255)
        frame();
    int before = play_fade;
    frame();
    EXPECT_EQ(play_fade, before + 2);
    // Play goes on until the fade has passed 510. Counting up from 258 by 2 that happens at 512,
    // in the same frame that switches to the result.
    while (play_fade <= 510) {
        EXPECT_EQ(game_state, GS_PLAY);
        frame();
    }
    EXPECT_EQ(game_state, GS_RESULT);
}

TEST_F(Shell, PlayUsesRelativeMouseOnly)
{
    game_state = GS_PLAY;
    frame();
    EXPECT_EQ(headless_relative_mouse, 1);
    press(VK_ESCAPE);
    // Leaving play has to give the ordinary mouse back, or the menu could not be pointed at.
    EXPECT_EQ(headless_relative_mouse, 0);
}

TEST_F(Shell, FrameSkipDrawsTwoFramesInThreeButSimulatesAll)
{
    for (int skip : {0, 1}) {
        config.frame_skip = (uint8_t)skip;
        // The counter restarts so that both runs begin at the same point of the skip pattern.
        frame_count = 0;
        opening_frame = 0;
        // The device's counter keeps running, so the difference is what counts.
        int presents = headless_present_count;
        for (int i = 0; i < 9; i++)
            frame();
        // The opening advances by all 9 frames in both runs; with skipping on only 6 of them are
        // presented.
        EXPECT_EQ(opening_frame, 9);
        EXPECT_EQ(headless_present_count - presents, skip ? 6 : 9);
    }
}

TEST_F(Shell, NoFrameRunsWithoutFocusAndClosingTheWindowEndsTheLoop)
{
    int frames = frame_count;
    headless_set_focus(0);
    // Without focus no frame is run, so the closing window is what brings message_loop() back.
    headless_close_window_after(20);
    message_loop();
    EXPECT_EQ(frame_count, frames);
    EXPECT_EQ(running, 0);

    headless_set_focus(1);
    headless_close_window_after(3);
    message_loop();
    EXPECT_EQ(frame_count, frames + 3);
}

TEST(Startup, AMissingSoundModuleEndsTheProgram)
{
    headless_reset();
    sound_set_library_path("/nonexistent/ezds.so");
    EXPECT_EQ(startup(), 0);
    ASSERT_EQ(headless_message_count, 1);
    EXPECT_STREQ(headless_messages[0].caption, "error");
    EXPECT_STREQ(headless_messages[0].text, "dll load failed");
    // Drops the path that cannot load, so that later tests do not inherit it.
    sound_set_library_path(nullptr);
}

TEST(Startup, AWindowThatCannotBeMadeEndsTheProgramWithTheReason)
{
    headless_reset();
    std::string folder = fixture_folder("window");
    uint8_t zeros[CONFIG_SIZE] = {};
    // The settings are read before the window is made. Without this file win_main() would stop
    // earlier with a different message.
    fixture_write(folder + "/config.dat", zeros, sizeof zeros);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    headless_fail_window(1);
    EXPECT_EQ(win_main(), 0);
    ASSERT_EQ(headless_message_count, 1);
    EXPECT_STREQ(headless_messages[0].caption, "error");
    EXPECT_STREQ(headless_messages[0].text, "window creation failed: the test refused the window");
}

TEST(Startup, EveryMessageBoxIsAlsoWrittenToStandardError)
{
    headless_reset();
    testing::internal::CaptureStderr();
    // The text is formatted before it is stored and written; on standard error it follows the
    // caption, a colon and a space, and ends in a line feed.
    message_box("ERROR", "OpenGL initialisation failed: %s", "the driver offers OpenGL 1.4");
    std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written, "ERROR: OpenGL initialisation failed: the driver offers OpenGL 1.4\n");
    ASSERT_EQ(headless_message_count, 1);
    EXPECT_STREQ(headless_messages[0].text, "OpenGL initialisation failed: the driver offers OpenGL 1.4");
}

// Clock values where 32-bit millisecond arithmetic goes wrong: just after boot,
// around 2^31 (24.9 days up) and around 2^32 (49.7 days, where the clock wraps).
static const uint32_t awkward_clocks[] = {1,          5,          29,         30,         1000,
                                          0x7FFFFFE0, 0x7FFFFFFF, 0x80000000, 0x8000001E, 0x8000001F,
                                          0x90000000, 0xFFFFFFE1, 0xFFFFFFF0, 0xFFFFFFFF};

TEST(Pacing, TheFirstFrameOnlyRecordsTheTimeAtAnyClock)
{
    for (uint32_t clock : awkward_clocks) {
        headless_reset();
        // A last time of 0 stands for no frame yet. Measuring from it would leave 29 ms to wait at
        // clock 1 and a huge debt at the late clocks.
        last_frame_time = 0;
        time_carry = 0;
        headless_set_clock(clock);
        pace_frame();
        EXPECT_EQ(time_carry, 0) << clock;
        EXPECT_EQ(headless_wait_count, 0) << clock;
        EXPECT_EQ(headless_clock, clock) << clock;
        EXPECT_EQ(last_frame_time, clock) << clock;
    }
}

// A frame is due every 30 ms and time_carry holds the credit. A small credit is banked without
// waiting; once it grows too large the frame waits out its own remainder and the earlier credit is
// kept.
TEST(Pacing, ShortFramesBankTimeThenWaitOutTheRest)
{
    headless_reset();
    last_frame_time = 1000;
    time_carry = 0;
    headless_set_clock(1010);  // 20 ms left: banked, no wait
    pace_frame();
    EXPECT_EQ(time_carry, 20);
    EXPECT_EQ(headless_clock, 1010u);
    EXPECT_EQ(last_frame_time, 1010u);
    EXPECT_EQ(headless_wait_count, 0);

    headless_set_clock(1015);  // 25 ms left, 45 with the credit: wait to 1040
    pace_frame();
    EXPECT_EQ(time_carry, 20);
    EXPECT_EQ(headless_wait_count, 1);
    EXPECT_EQ(headless_last_wait_until, 1040u);
    EXPECT_EQ(last_frame_time, 1040u);

    // The 8 ms left are less than the 20 that were banked above, so it is the sum with the credit
    // that decides on waiting.
    time_carry = 25;
    headless_set_clock(1062);  // 8 ms left, 33 with the credit: wait to 1070
    pace_frame();
    EXPECT_EQ(headless_wait_count, 2);
    EXPECT_EQ(headless_last_wait_until, 1070u);
    EXPECT_EQ(last_frame_time, 1070u);
}

TEST(Pacing, AWaitEndedLateIsOwedLikeASlowFrame)
{
    headless_reset();
    last_frame_time = 1000;
    time_carry = 10;
    headless_wake_late_ms = 3;
    headless_set_clock(1005);  // 25 ms left, 35 with the credit: waits to 1030, woken at 1033
    pace_frame();
    EXPECT_EQ(headless_wait_count, 1);
    // Waking at 1033 instead of 1030 takes 3 ms off the credit of 10.
    EXPECT_EQ(time_carry, 7);
    EXPECT_EQ(last_frame_time, 1033u);

    headless_wake_late_ms = 40;
    headless_set_clock(1038);  // waits to 1063, woken at 1103: the debt stays within 30 ms
    pace_frame();
    EXPECT_EQ(headless_wait_count, 2);
    // Being 40 ms late against a credit of 7 would make -33; the debt stops at -30.
    EXPECT_EQ(time_carry, -30);
    EXPECT_EQ(last_frame_time, 1103u);
}

TEST(Pacing, FramesAcrossTheClockWrapArePacedAsAnywhere)
{
    for (uint32_t clock : awkward_clocks) {
        headless_reset();
        last_frame_time = clock;
        time_carry = 10;
        // Unsigned addition wraps, so from 0xFFFFFFFF this sets the clock to 19. The elapsed time
        // must still come out as 20.
        headless_set_clock(clock + 20);  // 10 ms left, 20 with the credit: banked
        pace_frame();
        EXPECT_EQ(time_carry, 20) << clock;
        EXPECT_EQ(headless_wait_count, 0) << clock;

        uint32_t start = last_frame_time;
        headless_set_clock(start + 5);  // 25 ms left: waited out to the deadline
        pace_frame();
        EXPECT_EQ(time_carry, 20) << clock;
        EXPECT_EQ(headless_last_wait_until, start + 30) << clock;
        EXPECT_EQ(last_frame_time, start + 30) << clock;

        headless_set_clock(last_frame_time + 45);  // 15 ms late: repaid from the credit
        pace_frame();
        // The frame took 45 ms, 15 over its 30, so the credit falls from 20 to 5.
        EXPECT_EQ(time_carry, 5) << clock;
        EXPECT_EQ(headless_wait_count, 1) << clock;
    }
}

TEST(Pacing, SlowFramesRunUpAtMost30msOfDebtAndFastOnesRepayIt)
{
    headless_reset();
    last_frame_time = 1000;
    time_carry = 0;
    headless_set_clock(1040);
    pace_frame();
    EXPECT_EQ(time_carry, -10);
    // This frame is 130 ms late and would bring the debt to 140. The limit keeps one long stall
    // from being followed by a long run of hurried frames.
    headless_set_clock(1200);
    pace_frame();
    EXPECT_EQ(time_carry, -30);

    headless_set_clock(1205);  // 25 ms left repay the debt without waiting
    pace_frame();
    EXPECT_EQ(time_carry, -5);
    EXPECT_EQ(last_frame_time, 1205u);
    EXPECT_EQ(headless_wait_count, 0);
}

TEST(FrameRate, FramesAreCountedOverAWholeSecondAtAnyClock)
{
    for (uint32_t clock : awkward_clocks) {
        headless_reset();
        // The stamp is a signed int, so clocks from 2^31 on are stored as negative numbers and
        // cast back for the comparisons below.
        fps_stamp = (int)clock;
        fps_frames = 0;
        // The old rate differs from the 34 expected later, so the update can be seen.
        fps = 33;
        for (int frame = 1; frame <= 33; frame++) {  // 990 ms
            headless_set_clock(clock + 30 * frame);
            count_fps();
        }
        // At 990 ms the second is not over: the rate is unchanged and the count is still growing.
        EXPECT_EQ(fps, 33) << clock;
        EXPECT_EQ(fps_frames, 33) << clock;
        // The 34th frame completes the second. It is counted in, then the count restarts and the
        // stamp moves on.
        headless_set_clock(clock + 1000);
        count_fps();
        EXPECT_EQ(fps, 34) << clock;
        EXPECT_EQ(fps_frames, 0) << clock;
        EXPECT_EQ((uint32_t)fps_stamp, clock + 1000) << clock;
    }
}

TEST(FrameRate, TheFirstFrameStartsTheCountAtAnyClock)
{
    for (uint32_t clock : awkward_clocks) {
        headless_reset();
        // A stamp of 0 stands for a count not yet begun, so the first call must take the clock as
        // its start.
        fps_stamp = 0;
        fps_frames = 0;
        headless_set_clock(clock);
        count_fps();
        EXPECT_EQ((uint32_t)fps_stamp, clock) << clock;
        headless_set_clock(clock + 1000);
        count_fps();
        EXPECT_EQ((uint32_t)fps_stamp, clock + 1000) << clock;
    }
}

TEST(Captions, ASixthCaptionIsDroppedAndEachLives127Frames)
{
    caption_clear();
    // There are five slots. The sixth caption must not push out an older one.
    for (int i = 0; i < 6; i++)
        caption_add(0, 0, 20, 20, i == 5 ? "sixth" : "shown", 255, 255, 255);
    for (const Caption& c : captions)
        EXPECT_STREQ(c.text, "shown");
    // Captions start at age 0, so 126 steps reach 126, the last visible age. The next step frees
    // the slot by setting the age to -1.
    for (int i = 0; i < 126; i++)
        caption_age();
    EXPECT_EQ(captions[0].age, 126);
    caption_age();
    EXPECT_EQ(captions[0].age, -1);
}

TEST(Captions, AlphaFadesInHoldsAndFadesOut)
{
    const struct {
        int age, alpha;
    } cases[] = {{0, 0}, {1, 8}, {31, 248}, {32, 255}, {95, 255}, {96, 255}, {97, 247}, {126, 15}};
    for (const auto& c : cases)
        EXPECT_EQ(caption_alpha(c.age), c.alpha) << c.age;
}

TEST(Captions, LongTextIsCutTo63Characters)
{
    caption_clear();
    std::string text(100, 'x');
    caption_add(0, 0, 20, 20, text.c_str(), 1, 2, 3);
    // The length also shows that the shortened text is still terminated.
    EXPECT_EQ(strlen(captions[0].text), 63u);
}

// Gives a test a folder of its own for config.dat and a reset platform, without starting the
// shell.
class Settings : public ::testing::Test {
protected:
    std::string folder;
    void SetUp() override
    {
        headless_reset();
        folder = fixture_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
};

TEST_F(Settings, AllZeroFileBindsEveryKeyToTheUpArrow)
{
    uint8_t zeros[CONFIG_SIZE] = {};
    std::string path = fixture_write(folder + "/config.dat", zeros, sizeof zeros);
    // A value that is not in the file, so that a load which changed nothing would be noticed.
    config.mouse_speed = 99;
    ASSERT_EQ(read_config(path.c_str()), 1);
    // Key bytes are indices into a list of keys, not key codes, and index 0 is the up arrow.
    EXPECT_EQ(config_key_code(config.key_fire), VK_UP);
    EXPECT_EQ(config_key_code(config.key_look_up), VK_UP);
    EXPECT_EQ(config.mouse_speed, 0);
    EXPECT_EQ(config.sound_on, 0);
    EXPECT_EQ(config.sight_style, 0);
    EXPECT_EQ(headless_message_count, 0);
}

TEST_F(Settings, AShortFileLeavesTheMissingBytesZero)
{
    uint8_t bytes[10];
    memset(bytes, 7, sizeof bytes);
    std::string path = fixture_write(folder + "/config.dat", bytes, sizeof bytes);
    // With all bits set beforehand, a byte the loader neither read nor cleared would show.
    memset(&config, 0xff, sizeof config);
    ASSERT_EQ(read_config(path.c_str()), 1);
    // key_jump lies within the ten bytes of the file; the fields checked next lie beyond them.
    EXPECT_EQ(config.key_jump, 7);
    EXPECT_EQ(config.key_reload, 0);
    EXPECT_EQ(config.key_fire, 0);
    EXPECT_EQ(config.full_screen, 0);
    EXPECT_EQ(config.sight_style, 0);
}

TEST_F(Settings, AMissingFileEndsTheProgramBeforeTheWindow)
{
    // win_main() looks for config.dat in the current folder, and this one is empty.
    ASSERT_EQ(chdir(folder.c_str()), 0);
    EXPECT_EQ(win_main(), 0);
    ASSERT_EQ(headless_message_count, 1);
    EXPECT_STREQ(headless_messages[0].caption, "error");
    EXPECT_STREQ(headless_messages[0].text, "config data open failed");
    EXPECT_EQ(headless_window_open, 0);
}

TEST_F(Settings, APathThatIsNotAReadableRegularFileIsRefused)
{
    std::string dir = folder + "/dir";
    std::string pipe = folder + "/pipe";
    std::string device = folder + "/device";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);  // opening it must not wait for a writer
    // Reading this device yields no bytes, just like an empty file, and short files are accepted.
    // The kind of file has to be checked, not only whether it can be read.
    ASSERT_EQ(symlink("/dev/null", device.c_str()), 0);
    for (const std::string& path : {dir, pipe, device}) {
        // The reset in every pass lets the count of one message be exact for each path.
        headless_reset();
        memset(&config, 0, sizeof config);
        config.mouse_speed = 99;
        EXPECT_EQ(read_config(path.c_str()), 0) << path;
        ASSERT_EQ(headless_message_count, 1) << path;
        EXPECT_STREQ(headless_messages[0].caption, "error");
        EXPECT_STREQ(headless_messages[0].text, "config data open failed");
        EXPECT_EQ(config.mouse_speed, 99) << path;  // left as it was
    }
}

TEST_F(Settings, AFolderNamedConfigDatEndsTheProgramBeforeTheWindow)
{
    // The name exists but is a folder, so finding the name is not enough; win_main() has to stop
    // as it does for a missing file.
    ASSERT_EQ(mkdir((folder + "/config.dat").c_str(), 0755), 0);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    EXPECT_EQ(win_main(), 0);
    ASSERT_EQ(headless_message_count, 1);
    EXPECT_STREQ(headless_messages[0].text, "config data open failed");
    EXPECT_EQ(headless_window_open, 0);
}

TEST_F(Settings, KeyIndicesOutsideTheListBindNothing)
{
    EXPECT_EQ(config_key_code(17), VK_SPACE);
    EXPECT_EQ(config_key_code(18), VK_LBUTTON);
    // Index 74 is the last in the list. From 75 up to 255, the largest value a byte can hold, the
    // result is 0, which stands for no key.
    EXPECT_EQ(config_key_code(74), VK_DECIMAL);
    EXPECT_EQ(config_key_code(75), 0);
    EXPECT_EQ(config_key_code(255), 0);
}

}  // namespace
