// The real program at start-up where it cannot show anything: no display, a driver
// asked for that cannot make the window, and an OpenGL older than 2.1. Each must say
// why on standard error and end at once with a failure status.

#include <string>

#include <gtest/gtest.h>

#include "shell/config.h"
#include "tests/support/fixture.h"

namespace {

// Runs the game in a folder holding only config.dat, with the environment given
// in front of the command, and stops it if it has not ended after 10 seconds (status
// 124).
CommandRun run_game(const char* name, const std::string& environment)
{
    std::string folder = fixture_folder(name);
    unsigned char zeros[CONFIG_SIZE] = {};
    fixture_write(folder + "/config.dat", zeros, sizeof zeros);
    return fixture_run("cd '" + folder + "' && " + environment + " timeout 10 " TORVANE_GAME_DIR "/torvane 2>&1");
}

TEST(RealStartup, WithoutADisplayTheGameSaysSoAndEnds)
{
    // SDL would fall back to its offscreen driver: a window nobody sees.
    CommandRun run = run_game("no_display", "env -i PATH=/usr/bin:/bin");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("error: window creation failed: no display: "), std::string::npos) << run.output;
}

TEST(RealStartup, ADriverAskedForIsNotRefusedAndItsFailureIsReported)
{
    CommandRun run = run_game("dummy_driver", "env -i PATH=/usr/bin:/bin SDL_VIDEODRIVER=dummy");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("error: window creation failed: "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("no display"), std::string::npos) << run.output;  // SDL's own reason
}

TEST(RealStartup, AnOpenGLOlderThan21IsNamedWithTheDriversVersion)
{
    CommandRun run = run_game("old_opengl", "SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 MESA_GL_VERSION_OVERRIDE=2.0");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("ERROR: OpenGL initialisation failed: the driver offers OpenGL 2.0"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(", 2.1 is needed"), std::string::npos) << run.output;
}

}  // namespace
