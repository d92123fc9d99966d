// torvane-mission: the mission maker's tool. Compiles readable map (.map) and
// mission (.mis) sources into the game's files, dumps the game's files back into
// sources, and checks maps and missions the way the game reads them.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "tools/mission/check.h"
#include "tools/mission/game_files.h"
#include "tools/mission/map_source.h"
#include "tools/mission/mission_source.h"
#include "tools/mission/report.h"
#include "tools/mission/source_text.h"
#include "tools/mission/summary.h"

// Warnings alone leave the status at EXIT_FINE; errors give EXIT_PROBLEMS, and so do missing
// missions in check --data.
enum { EXIT_FINE = 0, EXIT_PROBLEMS = 1, EXIT_USAGE = 2 };

static const char usage_text[] =
    "usage: torvane-mission compile SOURCE [OUTPUT] [--map MAP.bd1] [--extra-object] [--no-check]\n"
    "       torvane-mission dump FILE [OUTPUT]\n"
    "       torvane-mission check MAP.bd1 [MISSION.pd1 ...]\n"
    "       torvane-mission check --data FOLDER\n"
    "       torvane-mission summary (MISSION.pd1 | --data FOLDER)\n"
    "       torvane-mission --help\n";

// Starts with an empty line because --help prints it straight after usage_text.
static const char help_text[] =
    "\n"
    "compile  A map source (.map) becomes a block file (.bd1); a mission source (.mis)\n"
    "         a point file (.pd1) with its message file (.msg) beside it and, when the\n"
    "         source has a briefing, the briefing (.txt). OUTPUT defaults to the source\n"
    "         with the file's extension. The files written are then checked as check\n"
    "         does (a map's textures are looked for from OUTPUT's folder; with --map,\n"
    "         the mission's people and points are checked against that map) and\n"
    "         removed again when the check finds an error; --no-check skips it.\n"
    "         --extra-object: the mission's .mif brings an extra object, so its\n"
    "         extra articles are expected.\n"
    "dump     A block file or a point file (with the .msg and .txt beside it) back\n"
    "         into source text, on OUTPUT or the standard output. Compiling that text\n"
    "         gives the same bytes.\n"
    "check    Loads a map and missions with the game's own loaders and reports every\n"
    "         problem with the block or point it concerns: references that lead\n"
    "         nowhere or to the wrong kind of point, people and weapons inside blocks\n"
    "         or over the void, path points inside blocks, faces that point inwards,\n"
    "         blocks that are not convex, counts over the game's limits, more than ten\n"
    "         person textures, textures that do not load, messages without a line.\n"
    "         --data checks every mission of the standard table under a playable\n"
    "         folder (the one holding data/) and lists the missions not there yet.\n"
    "summary  One tab-separated line a mission, for tables: row, short name, type,\n"
    "         people by side and kind (soldiers, civilians, robots, zombies), the\n"
    "         weapons carried and lying, the articles, the sky and the night tint.\n"
    "         --data gives every row of the standard table under a playable folder,\n"
    "         \"missing\" for the people of a mission not there yet.\n"
    "\n"
    "The exit status is 0 without errors, 1 after an error (or with missions missing),\n"
    "2 for a wrong command line. docs/modding.md describes both source formats.\n";

// Returns the status so that a command can leave with "return usage()". The text goes to stderr
// here, while --help puts the same text on the standard output.
static int usage(void)
{
    fputs(usage_text, stderr);
    return EXIT_USAGE;
}

// The comparison is exact, so "A.MAP" does not pass for ".map", and the path must be longer than
// the extension: ".map" alone is refused.
static int has_extension(const std::string& path, const char* extension)
{
    size_t length = strlen(extension);
    return path.size() > length && path.compare(path.size() - length, length, extension) == 0;
}

// Ends a command: the status comes from the error count gathered by the report functions, so
// commands need not pass failures up themselves. The totals go to stderr to keep them out of a
// dump sent to the standard output.
static int command_result(void)
{
    if (report_errors || report_warnings)
        fprintf(stderr, "%d error%s, %d warning%s\n", report_errors, report_errors == 1 ? "" : "s",
                report_warnings, report_warnings == 1 ? "" : "s");
    return report_errors ? EXIT_PROBLEMS : EXIT_FINE;
}

static int write_or_report(const std::string& path, const std::string& bytes)
{
    if (text_write_file(path.c_str(), bytes))
        return 1;
    report_error(path.c_str(), "cannot be written");
    return 0;
}

// Works in the order compile, write, check, remove. The checks load files from disk with the
// game's loaders, so the output has to be written before it can be judged, and is taken away again
// if any error was reported.
static int compile(const std::vector<std::string>& arguments)
{
    std::string source, output, map;
    int checked = 1;
    // Without --extra-object an extra article is warned of, as the tool cannot tell whether the
    // add-on brings the object. A map source makes no use of this.
    MissionKind kind = MK_ADDON;
    for (size_t i = 0; i < arguments.size(); i++) {
        if (arguments[i] == "--no-check")
            checked = 0;
        else if (arguments[i] == "--extra-object")
            kind = MK_ADDON_WITH_OBJECT;
        else if (arguments[i] == "--map" && i + 1 < arguments.size())
            map = arguments[++i];
        else if (source.empty())
            source = arguments[i];
        else if (output.empty())
            output = arguments[i];
        else
            return usage();
    }
    // The source's extension alone decides what is compiled; an OUTPUT with another extension does
    // not change the kind of file written.
    int is_map = has_extension(source, ".map");
    if (!is_map && !has_extension(source, ".mis")) {
        fprintf(stderr, "torvane-mission: compile takes a .map or .mis source, not '%s'\n", source.c_str());
        return EXIT_USAGE;
    }
    if (output.empty())
        output = file_with_extension(source, is_map ? ".bd1" : ".pd1");
    std::string text;
    if (!text_read_file(source.c_str(), &text)) {
        report_error(source.c_str(), "cannot be read");
        return command_result();
    }
    // The files to remove if an error turns up. A failed compile leaves it empty, so an older
    // output of the same name then stays where it is.
    std::vector<std::string> written;
    if (is_map) {
        MapSource compiled;
        if (map_source_compile(source.c_str(), text, &compiled) &&
            write_or_report(output, map_file_bytes(compiled.file))) {
            written.push_back(output);
            // Lets the check name the source line of a block instead of its number. It points into
            // compiled, which must outlive the check.
            CheckSource place = {source.c_str(), &compiled.block_lines};
            if (checked)
                check_map(output.c_str(), &place);
        }
    } else {
        MissionSource compiled;
        if (mission_source_compile(source.c_str(), text, &compiled)) {
            std::string messages = file_with_extension(output, ".msg");
            std::string briefing = file_with_extension(output, ".txt");
            // Stops at the first file that cannot be written; ok then also keeps the check from
            // reading an incomplete set.
            int ok = write_or_report(output, point_file_bytes(compiled.file)) &&
                     write_or_report(messages, message_file_bytes(compiled.file)) &&
                     (!compiled.file.has_briefing || write_or_report(briefing, briefing_file_bytes(compiled.file)));
            // The names are listed even when a write failed, so that the error removes the whole
            // set: if the .msg fails, the .pd1 written before it goes too.
            written = {output, messages};
            if (compiled.file.has_briefing)
                written.push_back(briefing);
            CheckSource place = {source.c_str(), &compiled.point_lines};
            // Loads the map before the mission is checked, since check_mission judges positions
            // against the block world in memory. If the map does not load, with_map is 0 and the
            // mission is still checked without positions.
            int with_map = !map.empty() && check_load_map(map.c_str());
            if (ok && checked) {
                check_mission(output.c_str(), &place, with_map, kind);
                if (compiled.file.has_briefing)
                    check_briefing_text(source.c_str(), compiled.file);
            }
        }
    }
    // A file that failed its check is not left behind as if it were up to date.
    if (report_errors)
        for (const std::string& path : written)
            remove(path.c_str());
    return command_result();
}

// Reads the file into memory and lets the matching source writer turn it into text. Nothing is
// printed until the text is complete, so an unreadable file gives a report and no output.
static int dump(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments.size() > 2)
        return usage();
    const std::string& path = arguments[0];
    std::string text;
    if (has_extension(path, ".bd1")) {
        MapFile map;
        if (!map_file_read(path.c_str(), &map))
            return command_result();
        text = map_source_dump(map, path.c_str());
    } else if (has_extension(path, ".pd1")) {
        // Zeroed first because briefing_file_read leaves the pictures, sky and text as they were
        // when there is no .txt.
        MissionFile mission = {};
        if (!point_file_read(path.c_str(), &mission))
            return command_result();
        // Both files are optional here: a mission without them is dumped with no messages or no
        // briefing, and the dump goes on.
        message_file_read(file_with_extension(path, ".msg").c_str(), &mission);
        briefing_file_read(file_with_extension(path, ".txt").c_str(), &mission);
        text = mission_source_dump(mission, path.c_str());
    } else {
        fprintf(stderr, "torvane-mission: dump takes a .bd1 or .pd1 file, not '%s'\n", path.c_str());
        return EXIT_USAGE;
    }
    if (arguments.size() == 2)
        write_or_report(arguments[1], text);
    else
        fputs(text.c_str(), stdout);
    return command_result();
}

static int check(const std::vector<std::string>& arguments)
{
    if (arguments.size() == 2 && arguments[0] == "--data") {
        CatalogueCheck result = check_catalogue(arguments[1].c_str());
        fprintf(stderr, "%d missions checked, %d missing\n", result.checked, result.missing);
        // Called before the missing missions are looked at, so that the error and warning totals
        // are printed in either case.
        int status = command_result();
        return result.missing ? EXIT_PROBLEMS : status;
    }
    if (arguments.empty() || !has_extension(arguments[0], ".bd1"))
        return usage();
    // The map comes first because check_mission uses the blocks it leaves loaded. A map that would
    // not load gives 0, and the missions are then checked without one; all of them share this
    // single map.
    int map_loaded = check_map(arguments[0].c_str(), nullptr);
    for (size_t i = 1; i < arguments.size(); i++)
        check_mission(arguments[i].c_str(), nullptr, map_loaded, MK_ADDON);
    return command_result();
}

static int summary(const std::vector<std::string>& arguments)
{
    if (arguments.size() == 2 && arguments[0] == "--data") {
        int missing = summary_catalogue(arguments[1].c_str());
        // A result of -1 gives EXIT_PROBLEMS without printing totals; with any other number the
        // status follows the errors reported.
        return missing == -1 ? EXIT_PROBLEMS : command_result();
    }
    if (arguments.size() != 1 || !has_extension(arguments[0], ".pd1"))
        return usage();
    summary_mission(arguments[0].c_str());
    return command_result();
}

int main(int argc, char** argv)
{
    // Drops the program's name and the command, so each command sees its own arguments from index
    // 0; with no command the list is empty and usage answers.
    std::vector<std::string> arguments(argv + (argc > 1 ? 2 : 1), argv + argc);
    std::string command = argc > 1 ? argv[1] : "";
    // The exit status is taken from these counters, so they are set to zero before any command can
    // report.
    report_reset();
    if (command == "--help" || command == "-h" || command == "help") {
        fputs(usage_text, stdout);
        fputs(help_text, stdout);
        return EXIT_FINE;
    }
    if (command == "compile")
        return compile(arguments);
    if (command == "dump")
        return dump(arguments);
    if (command == "check")
        return check(arguments);
    if (command == "summary")
        return summary(arguments);
    return usage();
}
