/*
 * Loads a mission through the game's own loader and boils its points down to tab-separated text.
 * summary_points works on the global points that load_points fills, so each call replaces the
 * mission loaded before. It tallies people by side and kind, collects weapon words without
 * repeats, counts articles, and then joins the three fields. summary_catalogue and summary_mission
 * add the remaining columns around these fields and print the line; the sky comes from the
 * briefing file, read separately.
 */
#include "tools/mission/summary.h"

#include <ctype.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "humans/human.h"
#include "humans/weapon.h"
#include "objects/article.h"
#include "shell/catalogue.h"
#include "shell/shell.h"
#include "tools/mission/game_files.h"
#include "tools/mission/names.h"
#include "tools/mission/report.h"
#include "world/point.h"

static const char* const kind_names[SUMMARY_KIND_COUNT][2] = {
    {"soldier", "soldiers"}, {"civilian", "civilians"}, {"robot", "robots"}, {"zombie", "zombies"}};

std::string summary_type(int row)
{
    std::string type;
    if (row < 0 || row >= MISSION_TABLE_ROWS)
        return type;
    // Digits are dropped wherever they stand; a row outside the table gives an empty text.
    for (const char* c = mission_table[row].base; *c; c++)
        if (!isdigit((unsigned char)*c))
            type += (char)toupper((unsigned char)*c);
    return type;
}

// A weapon by its source name, or its number when it is outside the table.
static std::string weapon_word(int weapon)
{
    const char* name = weapon_source_name(weapon);
    return name ? name : std::to_string(weapon);
}

// A linear search keeps the words in the order they first appear in the mission.
static void add_once(std::vector<std::string>& list, const std::string& word)
{
    for (const std::string& there : list)
        if (there == word)
            return;
    list.push_back(word);
}

static std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : ", ") + word;
    return text;
}

static std::string counted(int count, const char* const names[2])
{
    return std::to_string(count) + " " + names[count == 1 ? 0 : 1];
}

// People by side, each side's kinds in the order of kind_names.
struct SideCount {
    int side;
    int player;
    int kinds[SUMMARY_KIND_COUNT];
};

// Adds the side when it is first asked for, so sides come out in the order their people appear.
// The reference points into the vector and holds only until the next side is added.
static SideCount& side_count(std::vector<SideCount>& sides, int side)
{
    for (SideCount& there : sides)
        if (there.side == side)
            return there;
    sides.push_back(SideCount{side, 0, {0, 0, 0, 0}});
    return sides.back();
}

int summary_points(const char* path, std::string* out)
{
    int loaded = load_points("", path);
    // Set ahead of the check, so running is 1 after a failed load too.
    running = 1;
    if (!loaded) {
        report_error(path, "the game cannot load it");
        return 0;
    }
    std::vector<SideCount> sides;
    std::vector<std::string> carried, lying;
    int article_counts[ARTICLE_KIND_COUNT] = {};
    for (int i = 0; i < point_count; i++) {
        const PointRecord& point = points[i];
        if (point.kind == PT_PERSON || point.kind == PT_PERSON_EMPTY) {
            // Mission start makes nobody of a person point without a human type point.
            if (!point_valid(point.p1) || points[point.p1].kind != PT_HUMAN_TYPE)
                continue;
            // Two steps lead to the type: the person's p1 is the index of a human type point, and
            // that point's p1 is the row in human_types. Its p2 is the side, used below.
            int type = points[point.p1].p1;
            if (type < 0 || type >= HUMAN_TYPE_COUNT)
                continue;
            const HumanType& human = human_types[type];
            // An empty-handed person loses weapon_b only; a type with a weapon_a is still listed
            // with it and counts as armed.
            int weapons[2] = {human.weapon_a, point.kind == PT_PERSON_EMPTY ? (int)WEAPON_NONE : human.weapon_b};
            int armed = 0;
            for (int weapon : weapons) {
                if (weapon != WEAPON_NONE) {
                    armed = 1;
                    add_once(carried, weapon_word(weapon));
                }
            }
            // The class is asked before the weapons, so an armed robot or zombie stays a robot or
            // zombie; only the other classes are split by being armed.
            int kind = human.type_class == HC_ROBOT    ? SUMMARY_ROBOT
                       : human.type_class == HC_ZOMBIE ? SUMMARY_ZOMBIE
                       : armed                         ? SUMMARY_SOLDIER
                                                       : SUMMARY_CIVILIAN;
            SideCount& count = side_count(sides, points[point.p1].p2);
            count.kinds[kind]++;
            // One person with p3 equal to 0 marks the whole side as the player's, and the |= keeps
            // the mark when others of that side follow.
            count.player |= point.p3 == 0;
        } else if (point.kind == PT_WEAPON) {
            add_once(lying, weapon_word(point.p1));
        } else if (point.kind == PT_RANDOM_WEAPON) {
            // The pair is one word to add_once, so the same two weapons in the other order are
            // listed again.
            add_once(lying, weapon_word(point.p1) + " or " + weapon_word(point.p2));
        } else if (point.kind == PT_ARTICLE && point.p1 >= 0 && point.p1 < ARTICLE_KIND_COUNT) {
            article_counts[point.p1]++;
        }
    }
    std::vector<std::string> side_texts;
    for (const SideCount& count : sides) {
        std::vector<std::string> kinds;
        // Kinds without people are left out. At least one remains, because a side is added only
        // when a person is counted on it.
        for (int kind = 0; kind < SUMMARY_KIND_COUNT; kind++)
            if (count.kinds[kind])
                kinds.push_back(counted(count.kinds[kind], kind_names[kind]));
        side_texts.push_back("side " + std::to_string(count.side) + (count.player ? " (player): " : ": ") +
                             joined(kinds));
    }
    std::string people;
    for (const std::string& text : side_texts)
        people += (people.empty() ? "" : "; ") + text;
    std::string weapons = "carried: " + (carried.empty() ? std::string("none") : joined(carried));
    if (!lying.empty())
        weapons += "; lying: " + joined(lying);
    std::vector<std::string> articles;
    for (int kind = 0; kind < ARTICLE_KIND_COUNT; kind++) {
        if (article_counts[kind]) {
            std::string name = article_kind_names[kind];
            // Gives "boxes" for box and "chairs" for chair; counted picks the singular for exactly
            // 1.
            std::string plural = name + (name.back() == 'x' ? "es" : "s");
            // Only borrows the characters of name and plural, so it must not outlive this block.
            const char* names[2] = {name.c_str(), plural.c_str()};
            articles.push_back(counted(article_counts[kind], names));
        }
    }
    *out = (people.empty() ? std::string("nobody") : people) + "\t" + weapons + "\t" +
           (articles.empty() ? std::string("none") : joined(articles));
    return 1;
}

static std::string sky_of(const std::string& briefing_path)
{
    MissionFile briefing = {};
    // A briefing file that reads well but holds no briefing gives the same dash as one that cannot
    // be read.
    if (!briefing_file_read(briefing_path.c_str(), &briefing) || !briefing.has_briefing)
        return "-";
    return std::to_string(briefing.sky);
}

static int exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

int summary_catalogue(const char* playable_folder)
{
    // The current folder belongs to the whole process, so it is kept here and restored after the
    // loop. Mission paths in between are relative to the playable folder.
    char previous[PATH_MAX];
    if (!getcwd(previous, sizeof previous) || chdir(playable_folder) != 0) {
        report_error(playable_folder, "cannot be entered");
        return -1;
    }
    int missing = 0;
    for (int row = 0; row < MISSION_TABLE_ROWS; row++) {
        const MissionEntry& entry = mission_table[row];
        std::string mission = std::string(entry.folder) + entry.base + ".pd1";
        std::string fields;
        // The files are looked for first, so an absent mission is only counted, while one that is
        // there but fails to load is also reported by summary_points.
        if (!exists(std::string(entry.folder) + "temp.bd1") || !exists(mission) ||
            !summary_points(mission.c_str(), &fields)) {
            // Holds two tabs because it stands for three columns: people, weapons and articles.
            // With fewer, the sky and night columns would shift left.
            fields = "missing\t-\t-";
            missing++;
        }
        printf("%d\t%s\t%s\t%s\t%s\t%s\n", row, entry.short_name, summary_type(row).c_str(), fields.c_str(),
               sky_of(file_with_extension(mission, ".txt")).c_str(), entry.flag2[0] == '1' ? "yes" : "no");
    }
    // A failure here is reported, but the count of missing missions is still returned.
    if (chdir(previous) != 0)
        report_error(previous, "cannot return to this folder");
    return missing;
}

int summary_mission(const char* path)
{
    std::string fields;
    if (!summary_points(path, &fields))
        return 0;
    // Eight columns as in the catalogue: fields brings two tabs of its own besides the five
    // written here.
    printf("-\t%s\t-\t%s\t%s\t-\n", path, fields.c_str(), sky_of(file_with_extension(path, ".txt")).c_str());
    return 1;
}
