// The whole game as a player runs it: build/game/torvane in a virtual display of
// its own (Xvfb at 1280 x 1024, so the window is scaled twice), with the generated
// data and an add-on mission the test writes, driven by real X input through
// xdotool. Each screen is photographed into build/screens/ and checked for what must
// be there, in pixels of the 640 x 480 picture.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/block_fixture.h"
#include "tests/support/fixture.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The picture read back from the window at its 640 x 480 pixels.
struct Picture {
    std::vector<uint8_t> rgb = std::vector<uint8_t>(640 * 480 * 3);
    const uint8_t* at(int x, int y) const { return &rgb[((size_t)y * 640 + x) * 3]; }
};

using PixelTest = std::function<bool(const uint8_t* rgb)>;

// Pixels of the rectangle [x1, x2) x [y1, y2) that pass the test.
static int count_pixels(const Picture& picture, int x1, int y1, int x2, int y2, const PixelTest& test)
{
    int count = 0;
    for (int y = y1; y < y2; y++)
        for (int x = x1; x < x2; x++)
            count += test(picture.at(x, y));
    return count;
}

// Not one flat colour: more than 2% of the band (every second pixel looked at)
// differs clearly from the colour at its middle.
static int varied(const Picture& picture, int y1, int y2)
{
    int differing = 0, total = 0;
    const uint8_t* flat = picture.at(320, (y1 + y2) / 2);
    for (int y = y1; y < y2; y += 2)
        for (int x = 0; x < 640; x += 2, total++) {
            const uint8_t* p = picture.at(x, y);
            differing += abs(p[0] - flat[0]) + abs(p[1] - flat[1]) + abs(p[2] - flat[2]) > 30;
        }
    return differing * 50 > total;
}

// A box in world units, every face with the texture.
static Block box(float x0, float y0, float z0, float x1, float y1, float z1, int texture)
{
    return block_fixture_box(x0 * 10, y0 * 10, z0 * 10, x1 * 10, y1 * 10, z1 * 10, texture);
}

static bool dark(const uint8_t* p) { return p[0] < 12 && p[1] < 12 && p[2] < 12; }

static double seconds_now(void)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

static void pause_seconds(double seconds)
{
    usleep((useconds_t)(seconds * 1e6));
}

// A child process in a folder, with its output to a file.
static pid_t start_process(const std::vector<std::string>& argv, const std::string& folder,
                           const std::string& output, int keep_fd = -1)
{
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (chdir(folder.c_str()) != 0)
        _exit(127);
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
    }
    for (int fd = 3; fd < 256; fd++)
        if (fd != keep_fd)
            close(fd);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back((char*)arg.c_str());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Output of a shell command line made by the test itself.
static std::string command_output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

static int xdotool(const std::string& arguments)
{
    return system(("xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

class Game : public ::testing::Test {
protected:
    pid_t server = -1, game = -1;
    Display* display = nullptr;
    Window window = 0;
    std::string folder;

    void SetUp() override
    {
        ASSERT_EQ(system("command -v xdotool >/dev/null && command -v Xvfb >/dev/null"), 0)
            << "needs xdotool and Xvfb: run scripts/install-deps";
        mkdir(TORVANE_BUILD_DIR "/screens", 0755);
        // Under a heavily loaded machine a new server now and then goes away before
        // its first client: start another then.
        for (int attempt = 0; attempt < 3 && !display; attempt++) {
            if (attempt) {
                kill(server, SIGTERM);
                waitpid(server, nullptr, 0);
            }
            start_server();
            ASSERT_GT(server, 0);
            for (int wait = 0; wait < 50 && !display; wait++) {
                display = XOpenDisplay(nullptr);
                if (!display)
                    usleep(100000);
            }
        }
        ASSERT_NE(display, nullptr) << "see " << log_path("xvfb");
        folder = fixture_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    void TearDown() override
    {
        if (game > 0 && waitpid(game, nullptr, WNOHANG) == 0) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
        if (display)
            XCloseDisplay(display);
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }

    // What a child process of this test says, beside the screens.
    static std::string log_path(const char* what)
    {
        return std::string(TORVANE_BUILD_DIR) + "/screens/" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + what + ".log";
    }

    // An X server of the test's own: the display number comes back through a pipe.
    void start_server(void)
    {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        server = start_process({"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0",
                                "1280x1024x24", "-nolisten", "tcp"},
                               "/", log_path("xvfb"), ends[1]);
        close(ends[1]);
        char number[16] = {};
        ssize_t got = read(ends[0], number, sizeof number - 1);
        close(ends[0]);
        ASSERT_GT(got, 0) << "Xvfb did not start";
        setenv("DISPLAY", (":" + std::string(number, strcspn(number, "\n"))).c_str(), 1);
    }

    // The game's folder as a player has it: the data, settings, and in addon/ a
    // mission of a floor, a wall, a sealed room with one enemy and a chain that wins
    // the mission five seconds in.
    void make_game_folder(void)
    {
        ASSERT_EQ(symlink(TORVANE_GAME_DIR "/data", (folder + "/data").c_str()), 0);
        std::string config = folder + "/config.dat";
        ASSERT_EQ(system(("'" TORVANE_CONFIG_TOOL "' init '" + config + "' && '" TORVANE_CONFIG_TOOL
                          "' set '" + config + "' sound_on=0 full_screen=0 >/dev/null")
                             .c_str()),
                  0);
        std::string addon = folder + "/addon/";
        ASSERT_EQ(mkdir(addon.c_str(), 0755), 0);
        fixture_write(addon + "range.mif",
                      "FIXTURE RANGE\n"
                      "FIXTURE RANGE proving ground\n"
                      ".\\addon\\range.bd1\n"
                      ".\\addon\\range.pd1\n"
                      "2\n"
                      "0\n"
                      "!\n"
                      ".\\data\\briefing\\training.bmp\n"
                      "!\n"
                      "Hold the range for five seconds.\n"
                      "Nothing moves out there.\n");
        const std::vector<Block> map = {
            box(-20, -1, -20, 20, 0, 20, 0),            // floor
            box(-10, 0, 12, 10, 4, 13, 1),              // a wall ahead
            box(14, 0, -19, 14.5f, 3, -14, 1),          // the sealed room
            box(18.5f, 0, -19, 19, 3, -14, 1),
            box(14.5f, 0, -19, 18.5f, 3, -18.5f, 1),
            box(14.5f, 0, -14.5f, 18.5f, 3, -14, 1),
            box(14, 3, -19, 19, 3.5f, -14, 1),
        };
        const char* const textures[10] = {"../data/texture/asphalt.bmp", "../data/texture/brick.bmp"};
        fixture_write(addon + "range.bd1", block_fixture_file(map.data(), (int)map.size(), (int)map.size(), textures));
        // Points in file units: x, y, z, angle, kind, p1, p2, label.
        struct DiskPoint {
            float x, y, z, angle;
            int8_t kind, p1, p2, p3;
        };
        static_assert(sizeof(DiskPoint) == 20, "a point record on disk");
        const DiskPoint range[] = {
            {0, 0, 0, 0, 4, 2, 0, 1},           // human type 2 on side 0, label 1
            {0, 0, 0, 0, 4, 2, 1, 2},           // the same on side 1, label 2
            {0, 0, 0, 0, 1, 1, 99, 0},          // the player
            {165, 0, -165, 0, 1, 2, 99, 5},     // the enemy in the sealed room
            {0, 0, 0, 0, 17, 5, 20, -100},      // chain 0: wait five seconds
            {0, 0, 0, 0, 10, 0, 0, 20},         // then the mission is won
        };
        std::string points(2, '\0');
        points[0] = (char)(sizeof range / sizeof range[0]);
        points.append((const char*)range, sizeof range);
        fixture_write(addon + "range.pd1", points);
    }

    void start_game(void)
    {
        game = start_process({TORVANE_GAME_DIR "/torvane"}, folder, log_path("torvane"));
        ASSERT_GT(game, 0);
        std::string id = command_output("timeout 60 xdotool search --sync --name '^Torvane$' | head -n 1");
        window = (Window)strtoul(id.c_str(), nullptr, 10);
        ASSERT_NE(window, 0u) << "no game window";
        ASSERT_EQ(xdotool("windowfocus --sync " + std::to_string(window)), 0);
    }

    // Where the picture lies in the window: scaled by a whole factor in a window of
    // its own, letterboxed in full screen.
    void picture_place(float* scale, float* left, float* top, int* width, int* height)
    {
        XWindowAttributes attributes = {};
        XGetWindowAttributes(display, window, &attributes);
        *width = attributes.width;
        *height = attributes.height;
        *scale = std::min(*width / 640.0f, *height / 480.0f);
        *left = (*width - 640 * *scale) / 2;
        *top = (*height - 480 * *scale) / 2;
    }

    // The window's picture at 640 x 480, each pixel sampled at the middle of its
    // scaled square.
    bool photograph(Picture* picture)
    {
        float scale, left, top;
        int width, height;
        picture_place(&scale, &left, &top, &width, &height);
        if (width < 640 || height < 480)
            return false;
        XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
        if (!image)
            return false;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++) {
                unsigned long pixel = XGetPixel(image, (int)(left + (x + 0.5f) * scale), (int)(top + (y + 0.5f) * scale));
                uint8_t* out = &picture->rgb[((size_t)y * 640 + x) * 3];
                out[0] = (uint8_t)((pixel & image->red_mask) >> 16);
                out[1] = (uint8_t)((pixel & image->green_mask) >> 8);
                out[2] = (uint8_t)(pixel & image->blue_mask);
            }
        XDestroyImage(image);
        return true;
    }

    static void save(const Picture& picture, const char* name)
    {
        std::string path = std::string(TORVANE_BUILD_DIR) + "/screens/" + name + ".ppm";
        if (FILE* file = fopen(path.c_str(), "wb")) {
            fprintf(file, "P6 640 480 255\n");
            fwrite(picture.rgb.data(), 1, picture.rgb.size(), file);
            fclose(file);
        }
    }

    // Photographs the window until the screen shows what it must (a generous limit
    // guards a game that never gets there), then keeps the photograph.
    bool wait_for_screen(const char* name, const std::function<bool(const Picture&)>& shown)
    {
        Picture picture;
        double give_up = seconds_now() + 40;
        bool seen = false;
        while (!seen && seconds_now() < give_up) {
            seen = photograph(&picture) && shown(picture);
            if (!seen)
                pause_seconds(0.25);
        }
        save(picture, name);
        return seen;
    }

    // Moves to the middle of a pixel of the 640 x 480 picture.
    void move_to(int x, int y)
    {
        float scale, left, top;
        int width, height;
        picture_place(&scale, &left, &top, &width, &height);
        xdotool("mousemove --window " + std::to_string(window) + " " +
                std::to_string((int)(left + (x + 0.5f) * scale)) + " " +
                std::to_string((int)(top + (y + 0.5f) * scale)));
        pause_seconds(0.2);
    }

    void click_at(int x, int y)
    {
        move_to(x, y);
        xdotool("click 1");
        pause_seconds(0.2);
    }

    void key(const char* name)
    {
        xdotool(std::string("key --window ") + std::to_string(window) + " " + name);
        pause_seconds(0.3);
    }

    // The exit status, or -1 when the game has not ended in time.
    int wait_for_exit(void)
    {
        double give_up = seconds_now() + 20;
        while (seconds_now() < give_up) {
            int status;
            if (waitpid(game, &status, WNOHANG) == game) {
                game = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            pause_seconds(0.1);
        }
        return -1;
    }
};

// Text of the list rows: (140, 140, 255) idle, (255, 140, 140) under the mouse.
static bool row_text(const uint8_t* p)
{
    return (p[2] > 200 && p[0] > 90 && p[0] < 190 && p[1] > 90 && p[1] < 190) ||
           (p[0] > 200 && p[1] > 90 && p[1] < 190 && p[2] > 90 && p[2] < 190);
}

// A row of the list shows text inside its hit area: 20-pixel cells from x 280, 25
// high from y 170 + 30n.
static bool row_shown(const Picture& picture, int row, int characters)
{
    int y = 170 + 30 * row;
    return count_pixels(picture, 280, y, 280 + 20 * characters, y + 25, row_text) > 20 * characters;
}

static bool white(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

TEST_F(Game, APlayerGoesFromTheOpeningThroughAMissionToTheResultAndQuits)
{
    make_game_folder();
    start_game();

    // The opening: the scene between black bars, the first credit over it.
    EXPECT_TRUE(wait_for_screen("opening", [](const Picture& p) {
        return count_pixels(p, 0, 0, 640, 40, dark) == 640 * 40 && count_pixels(p, 0, 440, 640, 480, dark) == 640 * 40 &&
               varied(p, 40, 440) && count_pixels(p, 130, 340, 510, 360, white) > 300;
    }));

    // A click goes to the mission select screen, standard list first; the switch
    // shows the add-on list with the test's mission as its first row.
    click_at(320, 240);
    move_to(100, 300);
    EXPECT_TRUE(wait_for_screen("mission_select", [](const Picture& p) {
        return row_shown(p, 0, (int)strlen("TRAINING YARD")) && row_shown(p, 7, (int)strlen("STATION_EXT"));
    }));
    click_at(400, 450);
    move_to(100, 300);
    EXPECT_TRUE(wait_for_screen("mission_select_addons", [](const Picture& p) {
        return row_shown(p, 0, (int)strlen("FIXTURE RANGE")) && !row_shown(p, 1, 4);
    }));

    // A click on the row opens its briefing: the yellow heading and the orange title.
    click_at(290, 182);
    move_to(100, 300);
    EXPECT_TRUE(wait_for_screen("briefing", [](const Picture& p) {
        auto yellow = [](const uint8_t* c) { return c[0] > 150 && c[1] > 130 && c[2] < 90; };
        auto orange = [](const uint8_t* c) { return c[0] > 200 && c[1] > 60 && c[1] < 140 && c[2] < 60; };
        return count_pixels(p, 80, 30, 560, 70, yellow) > 400 && count_pixels(p, 60, 90, 580, 114, orange) > 200;
    }));

    // A click starts the mission: the scene, and at full health the HUD's word green.
    click_at(320, 240);
    EXPECT_TRUE(wait_for_screen("play", [](const Picture& p) {
        auto green = [](const uint8_t* c) { return c[1] > 200 && c[0] < 80 && c[2] < 80; };
        return count_pixels(p, 8, 452, 120, 476, green) > 100 && varied(p, 0, 400);
    }));

    // Five seconds in the chain wins; the picture fades out to the result.
    EXPECT_TRUE(wait_for_screen("result", [](const Picture& p) {
        auto magenta = [](const uint8_t* c) { return c[0] > 150 && c[2] > 150 && c[1] < 100; };
        auto green = [](const uint8_t* c) { return c[1] > 200 && c[0] < 80 && c[2] < 80; };
        return count_pixels(p, 150, 40, 490, 80, magenta) > 300 && count_pixels(p, 60, 150, 580, 180, green) > 300;
    }));

    // Esc goes back to the menu, Esc there ends the game.
    key("Escape");
    key("Escape");
    EXPECT_EQ(wait_for_exit(), 0);
}

// A window given another shape (as full screen gives the desktop's) shows the
// picture scaled to fit and letterboxed, and the mouse still lands where the picture
// shows it.
TEST_F(Game, InALetterboxedWindowTheMouseHitsWhatThePictureShows)
{
    make_game_folder();
    start_game();
    ASSERT_EQ(xdotool("windowsize --sync " + std::to_string(window) + " 1000 900"), 0);
    float scale, left, top;
    int width, height;
    picture_place(&scale, &left, &top, &width, &height);
    ASSERT_EQ(width, 1000);
    ASSERT_EQ(height, 900);
    EXPECT_GT(top, 0);
    click_at(320, 240);
    move_to(100, 300);
    EXPECT_TRUE(wait_for_screen("letterbox_mission_select", [](const Picture& p) {
        return row_shown(p, 0, (int)strlen("TRAINING YARD"));
    }));
    click_at(400, 450);
    move_to(100, 300);
    EXPECT_TRUE(wait_for_screen("letterbox_addons", [](const Picture& p) {
        return row_shown(p, 0, (int)strlen("FIXTURE RANGE")) && !row_shown(p, 1, 4);
    }));
    key("Escape");
    EXPECT_EQ(wait_for_exit(), 0);
}
