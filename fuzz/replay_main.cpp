// Replays one fuzz target (FUZZ_TARGET, set by the build) without libFuzzer: every
// file of the folders and files named on the command line, the target's built-in
// seeds, and a fixed set of mutations of each (truncations, bit flips, inserted and
// removed bytes, lying counts where the format's header keeps them). The mutations
// depend only on the input, so a run is the same every time.
//
//   NAME_replay [--only .ext,.ext] PATH...   replay; folders are read recursively and
//                                            --only keeps their files with these
//                                            extensions (named files are always read)
//   NAME_replay --write-seeds FOLDER [--only .ext,.ext] PATH...
//                                            write the built-in seeds and a copy of
//                                            each of those files into the folder,
//                                            for libFuzzer
//
// A PATH of "--suite NAME" is the folder NAME of the public test suites
// (tests/support/picture_suite.h). Without their folder the replay is skipped
// (exit status FUZZ_SKIPPED), or fails under TORVANE_REQUIRE_TESTDATA=1; seeds are
// then written without them. Any other missing path fails the run. When the target
// stops the process, the input it stopped on is left in replay-crash-NAME in the
// working folder.
#include <ctype.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz.h"
#include "fuzz/fuzz_seeds.h"
#include "tests/support/picture_suite.h"

namespace fs = std::filesystem;

// Where each format keeps its sizes and counts, the header positions worth lying at.
struct HeaderField {
    const char* format;
    int offset, size;  // bytes, little-endian
};

static const HeaderField header_fields[] = {
    // Bitmaps: file size, pixel offset, header size, width, height, planes, bits per
    // pixel, compression, image size, colours used, first and last bit field mask.
    {"bmp", 2, 4}, {"bmp", 10, 4}, {"bmp", 14, 4}, {"bmp", 18, 4}, {"bmp", 22, 4},
    {"bmp", 26, 2}, {"bmp", 28, 2}, {"bmp", 30, 4}, {"bmp", 34, 4}, {"bmp", 46, 4},
    {"bmp", 54, 4}, {"bmp", 66, 4},
    // Surfaces: header size, flags, height, width, pitch, mipmaps, pixel format size,
    // its flags, four-character code, bits per pixel, red and alpha masks.
    {"dds", 4, 4}, {"dds", 8, 4}, {"dds", 12, 4}, {"dds", 16, 4}, {"dds", 20, 4},
    {"dds", 28, 4}, {"dds", 76, 4}, {"dds", 80, 4}, {"dds", 84, 4}, {"dds", 88, 4},
    {"dds", 92, 4}, {"dds", 104, 4},
    // Maps: the block count, the texture numbers of the first block's faces.
    {"block", 310, 2}, {"block", 600, 4}, {"block", 604, 4}, {"block", 608, 4},
    {"block", 612, 4}, {"block", 616, 4}, {"block", 620, 4},
    // Mission points: the count, the kind, parameters and label of the first two.
    {"points", 0, 2}, {"points", 18, 1}, {"points", 19, 1}, {"points", 20, 1},
    {"points", 21, 1}, {"points", 38, 1}, {"points", 39, 1}, {"points", 40, 1},
    {"points", 41, 1},
};

enum {
    FLIPS_NEAR_START = 16,  // bit flips within the first HEADER_SPAN bytes
    FLIPS_ANYWHERE = 16,
    HEADER_SPAN = 512,
    INSERTIONS = 4,
    REMOVALS = 3,
    TEXT_NUMBERS = 24       // number tokens of a model lied about
};

static const char* const target = FUZZ_TARGET;
static int runs;

// --- What the process stopped on, kept for the crash report.

static char crash_note[2 * FUZZ_PATH_SIZE];
static char crash_file[FUZZ_PATH_SIZE];
static const std::string* crash_input;

static void report_crash(void)
{
    if (!crash_input)
        return;
    ssize_t written = write(2, crash_note, strlen(crash_note));
    int file = open(crash_file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file >= 0) {
        written = write(file, crash_input->data(), crash_input->size());
        close(file);
    }
    (void)written;
}

static void crash_signal(int signal_number)
{
    report_crash();
    raise(signal_number);  // the default action, as the handler was reset
}

// Under the sanitizers their own report comes first and then this callback, and they
// keep the fatal signals but for the abort of a broken promise; without them every
// fatal signal is caught here.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

static void watch_crashes(void)
{
    // By its full path: a target may run in a folder of its own.
    char folder[FUZZ_PATH_SIZE / 2];
    if (!getcwd(folder, sizeof folder))
        snprintf(folder, sizeof folder, ".");
    snprintf(crash_file, sizeof crash_file, "%s/replay-crash-%s", folder, target);
    struct sigaction action = {};
    action.sa_handler = crash_signal;
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGABRT, &action, nullptr);
    if (__sanitizer_set_death_callback) {
        __sanitizer_set_death_callback(report_crash);
        return;
    }
    for (int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        sigaction(signal_number, &action, nullptr);
}

static void run(const std::string& input, const std::string& name, const char* mutation, long detail)
{
    snprintf(crash_note, sizeof crash_note, "replay: the %s target stopped on %s, %s %ld; the input is in %s\n",
             target, name.c_str(), mutation, detail, crash_file);
    crash_input = &input;
    LLVMFuzzerTestOneInput((const uint8_t*)input.data(), input.size());
    crash_input = nullptr;
    runs++;
}

// --- The mutations.

// The same numbers for the same input, every run.
struct Draws {
    uint64_t state;
    uint32_t next(uint32_t bound)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return bound ? (uint32_t)(state >> 33) % bound : 0;
    }
};

static uint64_t input_hash(const std::string& input)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : input)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

static int field_applies(const HeaderField& field, const std::string& input)
{
    // The dump reads every input as a map and as a mission.
    if (strcmp(target, "dump") == 0)
        return strcmp(field.format, "block") == 0 || strcmp(field.format, "points") == 0;
    if (strcmp(target, "image") != 0)
        return strcmp(target, field.format) == 0;
    // The detecting loader: the fields of the kind the content names.
    if (input.compare(0, 2, "BM") == 0)
        return strcmp(field.format, "bmp") == 0;
    return input.compare(0, 4, "DDS ") == 0 && strcmp(field.format, "dds") == 0;
}

// The values a lying field takes: none, one, one off, doubled, just past the limits of
// the pictures, the largest and smallest signed and the largest unsigned.
static std::vector<uint64_t> lies_about(uint64_t value, int size)
{
    uint64_t top = size >= 8 ? ~0ull : (1ull << (8 * size)) - 1;
    std::vector<uint64_t> lies = {0, 1, value - 1, value + 1, value * 2, value + 256,
                                  IMAGE_SIDE_MAX + 1, 4097, top >> 1, (top >> 1) + 1, top};
    std::vector<uint64_t> kept;
    for (uint64_t lie : lies)
        if ((lie & top) != value && std::find(kept.begin(), kept.end(), lie & top) == kept.end())
            kept.push_back(lie & top);
    return kept;
}

static void lie_in_header(const std::string& input, const std::string& name)
{
    for (const HeaderField& field : header_fields) {
        if (!field_applies(field, input) || (size_t)(field.offset + field.size) > input.size())
            continue;
        uint64_t value = 0;
        for (int i = 0; i < field.size; i++)
            value |= (uint64_t)(unsigned char)input[field.offset + i] << (8 * i);
        for (uint64_t lie : lies_about(value, field.size)) {
            std::string mutated = input;
            for (int i = 0; i < field.size; i++)
                mutated[field.offset + i] = (char)(lie >> (8 * i));
            run(mutated, name, "header field at", field.offset);
        }
    }
}

// Text files keep their counts, indices and places as numbers in the text: some of
// them, from the start and spread over the file, are made to lie.
static void lie_in_text(const std::string& input, const std::string& name)
{
    std::vector<size_t> starts, lengths;
    auto separates = [&](size_t at) {
        return at >= input.size() || strchr(" \t\r\n,;{}", input[at]) != nullptr;
    };
    for (size_t at = 0; at < input.size();) {
        size_t end = at;
        while (end < input.size() && (isdigit((unsigned char)input[end]) || (end == at && input[end] == '-')))
            end++;
        if (end > at && isdigit((unsigned char)input[end - 1]) && (at == 0 || separates(at - 1)) && separates(end)) {
            starts.push_back(at);
            lengths.push_back(end - at);
        }
        at = end > at ? end : at + 1;
    }
    std::set<size_t> chosen;
    for (size_t i = 0; i < starts.size() && i < TEXT_NUMBERS / 2; i++)
        chosen.insert(i);
    for (size_t k = 0; k < TEXT_NUMBERS / 2 && !starts.empty(); k++)
        chosen.insert(k * starts.size() / (TEXT_NUMBERS / 2));
    for (size_t i : chosen) {
        long value = strtol(input.c_str() + starts[i], nullptr, 10);
        for (long lie : {0L, 1L, value - 1, value + 1, 2 * value + 1, 65535L, 65536L, 262145L,
                         2147483648L, -1L}) {
            if (lie == value)
                continue;
            std::string mutated = input;
            mutated.replace(starts[i], lengths[i], std::to_string(lie));
            run(mutated, name, "number at", (long)starts[i]);
        }
    }
}

static void mutate(const std::string& input, const std::string& name)
{
    Draws draws = {input_hash(input)};
    run(input, name, "as it is", 0);

    // Files that end early: in every header field, and at steps through the rest.
    std::set<size_t> cuts = {input.size() / 2, input.size() * 3 / 4};
    if (!input.empty())
        cuts.insert(input.size() - 1);
    for (size_t cut = 1; cut < input.size(); cut *= 2)
        cuts.insert(cut);
    for (const HeaderField& field : header_fields)
        if (field_applies(field, input))
            for (size_t cut : {(size_t)field.offset, (size_t)(field.offset + field.size - 1)})
                if (cut < input.size())
                    cuts.insert(cut);
    for (size_t cut : cuts)
        run(input.substr(0, cut), name, "cut at", (long)cut);
    if (input.empty())
        return;

    for (int i = 0; i < FLIPS_NEAR_START + FLIPS_ANYWHERE; i++) {
        size_t span = i < FLIPS_NEAR_START ? std::min(input.size(), (size_t)HEADER_SPAN) : input.size();
        size_t at = draws.next((uint32_t)span);
        std::string mutated = input;
        mutated[at] = (char)(mutated[at] ^ (1 << draws.next(8)));
        run(mutated, name, "bit flip at", (long)at);
    }
    for (int i = 0; i < INSERTIONS; i++) {
        size_t at = draws.next((uint32_t)input.size() + 1);
        std::string mutated = input;
        // Single bytes, then runs long enough to move every later field.
        mutated.insert(at, i < INSERTIONS / 2 ? 1 : 61, (char)draws.next(256));
        run(mutated, name, "bytes inserted at", (long)at);
    }
    for (int i = 0; i < REMOVALS; i++) {
        size_t at = draws.next((uint32_t)input.size());
        std::string mutated = input;
        mutated.erase(at, i == 0 ? 17 : 1);
        run(mutated, name, "bytes removed at", (long)at);
    }
    // Models and the mission tool's sources keep their numbers as text.
    if (strcmp(target, "xfile") == 0 || strcmp(target, "map_source") == 0 || strcmp(target, "mission_source") == 0)
        lie_in_text(input, name);
    else
        lie_in_header(input, name);
}

// --- The inputs.

static int wanted(const fs::path& path, const std::vector<std::string>& extensions)
{
    if (extensions.empty())
        return 1;
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

static std::vector<std::string> split_extensions(const char* list)
{
    std::vector<std::string> extensions;
    for (const char* at = list; *at;) {
        const char* comma = strchr(at, ',');
        size_t length = comma ? (size_t)(comma - at) : strlen(at);
        extensions.emplace_back(at, length);
        at += length + (comma ? 1 : 0);
    }
    return extensions;
}

static int read_file(const fs::path& path, std::string* bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return 0;
    bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return 1;
}

// The built-in seeds and a copy of every input file, for libFuzzer's seed folder.
static int write_seeds(const char* folder, const std::vector<std::string>& seeds,
                       const std::vector<fs::path>& files)
{
    std::error_code error;
    fs::create_directories(folder, error);
    for (size_t i = 0; i < seeds.size() + files.size(); i++) {
        std::string bytes;
        if (i >= seeds.size() && !read_file(files[i - seeds.size()], &bytes)) {
            fprintf(stderr, "replay: cannot read %s\n", files[i - seeds.size()].c_str());
            return 1;
        }
        fs::path path = fs::path(folder) / ("seed-" + std::to_string(i));
        std::ofstream file(path, std::ios::binary);
        const std::string& seed = i < seeds.size() ? seeds[i] : bytes;
        file.write(seed.data(), (std::streamsize)seed.size());
        if (!file) {
            fprintf(stderr, "replay: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    printf("replay: %zu seeds of the %s target in %s\n", seeds.size() + files.size(), target, folder);
    return 0;
}

int main(int argc, char** argv)
{
    const char* seed_folder = argc >= 3 && strcmp(argv[1], "--write-seeds") == 0 ? argv[2] : nullptr;
    std::vector<std::string> extensions;
    std::vector<fs::path> files;
    for (int i = seed_folder ? 3 : 1; i < argc; i++) {
        if (strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            extensions = split_extensions(argv[++i]);
            continue;
        }
        fs::path path = argv[i];
        if (strcmp(argv[i], "--suite") == 0 && i + 1 < argc) {
            std::string missing = testdata_missing();
            i++;
            if (missing.empty()) {
                path = testdata_folder() + "/" + argv[i];
            } else if (seed_folder && !testdata_required()) {
                fprintf(stderr, "replay: seeds without the suite %s: %s\n", argv[i], missing.c_str());
                continue;
            } else {
                fprintf(stderr, "replay: %s\n", missing.c_str());
                return testdata_required() ? 1 : FUZZ_SKIPPED;
            }
        }
        std::error_code error;
        if (fs::is_regular_file(path, error)) {
            files.push_back(path);
        } else if (fs::is_directory(path, error)) {
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path, error))
                if (entry.is_regular_file(error) && wanted(entry.path(), extensions))
                    files.push_back(entry.path());
        } else {
            fprintf(stderr, "replay: %s is missing\n", argv[i]);
            return 1;
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> seeds = fuzz_seeds(target);
    if (seed_folder)
        return write_seeds(seed_folder, seeds, files);

    watch_crashes();
    for (size_t i = 0; i < seeds.size(); i++)
        mutate(seeds[i], "built-in seed " + std::to_string(i));
    for (const fs::path& path : files) {
        std::string bytes;
        if (!read_file(path, &bytes)) {
            fprintf(stderr, "replay: cannot read %s\n", path.c_str());
            return 1;
        }
        mutate(bytes, path.string());
    }
    if (seeds.empty() && files.empty()) {
        fprintf(stderr, "replay: no input for the %s target\n", target);
        return 1;
    }
    printf("replay: the %s target ran %d inputs from %zu seeds and %zu files\n", target, runs,
           seeds.size(), files.size());
    return 0;
}
