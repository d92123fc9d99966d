/*
 * Translates a mission between its text source and a MissionFile, in both directions. Compiling
 * takes the text line by line: briefing and message lines go straight into the file, while a point
 * line becomes a SourcePoint whose references stay as names until mission_resolve has seen the
 * whole source and can turn them into label bytes. Dumping prints the points twice, first to learn
 * which ones are referred to, then for the output with names in place. Both directions share the
 * keyword table, the default rounds, the default next point and the label assignment, so a value
 * that the dump leaves out is the one compiling puts back.
 */
#include "tools/mission/mission_source.h"

#include <stdint.h>
#include <string.h>

#include <map>

#include "humans/weapon.h"
#include "tools/mission/names.h"
#include "tools/mission/report.h"
#include "tools/mission/source_text.h"
#include "world/point.h"

// LABEL_AUTO lies outside the signed byte range on purpose, so no label that a source can give,
// -128 to 127, is mistaken for it. It has to be replaced before labels are stored in a record.
enum {
    LABEL_AUTO = 1000,  // a point whose label the compiler chooses
    LABEL_NONE = -1,    // what none compiles to; the compiler never gives it
    ROUNDS_MAX = 255
};

// A point with one of these names carries the label beside it without saying label=. The table is
// read both ways: special_label turns the name into the label when compiling, and
// mission_source_dump turns the label back into the name.
static const struct {
    const char* name;
    int label;
} special_names[] = {
    {"player", 0},
    {"chain0", POINT_LABEL_CHAIN_0},
    {"chain1", POINT_LABEL_CHAIN_1},
    {"chain2", POINT_LABEL_CHAIN_2},
};

// What each point line holds besides label=: the kind (and path action) it makes,
// the words before its options, the options and flags it takes, and whether it
// needs its place (at X Y Z).
static const struct PointSyntax {
    // The first row whose kind fits gives the keyword when dumping, and the row whose keyword fits
    // gives the rules when compiling, so one row serves both directions. PT_PERSON_EMPTY has no
    // row of its own: it is a person line with the empty_hands flag.
    const char* keyword;
    int kind;
    int action;  // path points: the action; -1 otherwise or given by action=
    // The count must match exactly, which is what lets point_from_words index the words without
    // further checks.
    int words;
    // Options and flags are lists separated by blanks and searched with word_in. label= is
    // accepted for each kind and is therefore not listed.
    const char* options;
    const char* flags;
    // Must agree with place_needed in dump_point, or a dumped line could lack the at that
    // compiling asks for.
    int needs_place;
} point_syntax[] = {
    {"type", PT_HUMAN_TYPE, -1, 1, "side", "", 0},
    {"person", PT_PERSON, -1, 1, "path", "empty_hands", 1},
    {"weapon", PT_WEAPON, -1, 1, "rounds", "", 1},
    {"random_weapon", PT_RANDOM_WEAPON, -1, 2, "", "", 1},
    {"article", PT_ARTICLE, -1, 1, "drop", "drop", 1},
    {"walk", PT_PATH, 0, 0, "next", "", 1},
    {"run", PT_PATH, 1, 0, "next", "", 1},
    {"guard", PT_PATH, 2, 0, "next", "", 1},
    {"follow", PT_PATH, PATH_ACTION_FOLLOW, 1, "", "", 0},
    {"hold", PT_PATH, 4, 0, "next", "", 1},
    {"pause", PT_PATH, 5, 0, "next", "", 1},
    {"throw", PT_PATH, PATH_ACTION_THROW, 0, "next", "", 1},
    {"path", PT_PATH, -1, 0, "next action", "", 1},
    {"branch", PT_BRANCH, -1, 2, "", "", 0},
    {"success", PT_SUCCESS, -1, 0, "next p1", "", 0},
    {"failure", PT_FAILURE, -1, 0, "next p1", "", 0},
    {"wait_dead", PT_WAIT_DEATH, -1, 1, "next", "", 0},
    {"wait_near", PT_WAIT_ARRIVAL, -1, 1, "next", "", 1},
    {"release", PT_RELEASE, -1, 1, "next", "", 0},
    {"wait_gone", PT_WAIT_ARTICLE, -1, 1, "next", "", 0},
    {"wait_case", PT_WAIT_CASE, -1, 1, "next", "", 1},
    {"wait_time", PT_WAIT_TIME, -1, 1, "next", "", 0},
    {"show", PT_MESSAGE, -1, 1, "next", "", 0},
    {"to_side0", PT_SIDE_CHANGE, -1, 1, "next", "", 0},
    {"raw", 0, -1, 3, "", "", 0},  // any kind, given as its first word
};

// Words that never name a point, since point lines use them.
static const char* const reserved_words[] = {"none", "at", "facing", "empty_hands", "drop"};

// Any other name, the empty one included, gives LABEL_AUTO, so callers can pass the name of an
// unnamed point as it is.
static int special_label(const std::string& name)
{
    for (const auto& special : special_names)
        if (name == special.name)
            return special.label;
    return LABEL_AUTO;
}

// A path point is matched by its action as well as its kind, so p1 = 1 gives run; an action
// without a row falls back to path, and dump_point then adds action=. Kind 0 is kept out of the
// search because the raw row holds 0 only as a filler, and a kind without a row is written raw.
const char* mission_point_keyword(const PointFileRecord& point)
{
    int kind = point.kind == PT_PERSON_EMPTY ? (int)PT_PERSON : point.kind;
    for (const PointSyntax& syntax : point_syntax)
        if (syntax.kind == kind && kind != 0 && (kind != PT_PATH || syntax.action == point.p1))
            return syntax.keyword;
    return kind == PT_PATH ? "path" : "raw";
}

// Rounds a weapon point holds unless it says: three magazines.
static int default_rounds(int weapon)
{
    // The cap keeps the default within the one unsigned byte that p2 offers: a magazine of 30
    // gives 90, one of 100 would give 300 and is held at 255. A changed rule here changes what
    // existing sources without rounds= compile to.
    int rounds = 3 * weapon_spec(weapon).mag_size;
    return rounds < ROUNDS_MAX ? rounds : ROUNDS_MAX;
}

// Points whose p2 is the next point and goes on with the following line by default:
// 1 path points (not following), 2 event points that wait or act.
static int next_sort(const PointFileRecord& point)
{
    // A follow point is left out because its p2 holds the leader, not the next point. Success and
    // failure points are left out too: their next defaults to none rather than to the following
    // line.
    if (point.kind == PT_PATH && point.p1 != PATH_ACTION_FOLLOW)
        return 1;
    if (point.kind >= PT_WAIT_DEATH && point.kind <= PT_SIDE_CHANGE)
        return 2;
    return 0;
}

// A path may run on into a branch although a branch takes no next itself, and an event may run on
// into a success or failure point, since the accepted range starts at PT_SUCCESS. Both range tests
// depend on the order of the kinds in their enumeration.
static int next_fits(int sort, const PointFileRecord& next)
{
    if (sort == 1)
        return next.kind == PT_PATH || next.kind == PT_BRANCH;
    return sort == 2 && next.kind >= PT_SUCCESS && next.kind <= PT_SIDE_CHANGE;
}

// The point a label value leads to: the first carrying it, as the loader resolves.
static int label_target(const std::vector<PointFileRecord>& points, int label)
{
    // When two points carry the same label, the later one cannot be reached by reference. The
    // naming, default and shadowing checks below all rely on this first-match rule.
    for (size_t i = 0; i < points.size(); i++)
        if (points[i].p3 == label)
            return (int)i;
    return -1;
}

// The p2 a next-taking point gets when it names none: the label of the point on the
// next line, when that point is of its sort and references reach it.
static int default_next(const std::vector<PointFileRecord>& points, int i)
{
    // Reads the labels in p3, so these must be final for the whole list. If points 4 and 5 are
    // walks and point 5 carries label 7, point 4 gets 7; if point 2 carries 7 as well, the label
    // leads to 2 and not to 5, and point 4 gets none. The last point gets none too.
    int sort = next_sort(points[i]);
    if (sort && i + 1 < (int)points.size() && next_fits(sort, points[i + 1]) &&
        label_target(points, points[i + 1].p3) == i + 1)
        return points[i + 1].p3;
    return LABEL_NONE;
}

// Gives every LABEL_AUTO entry a label: 1 up to 127, then -2 down to -128, passing
// over the labels with a meaning and those already given. 0 when they run out.
static int assign_labels(std::vector<int>* labels)
{
    // Indexed by label + 128, so -128 falls on entry 0 and 127 on entry 255. Given labels are
    // marked before the first one is chosen, so an automatic label cannot collide with one that
    // stands further down the source.
    int taken[256] = {};
    for (int label : *labels)
        if (label != LABEL_AUTO)
            taken[label + 128] = 1;
    // These are blocked even if no point carries them: a point that got 0 or a chain label by
    // chance would take on its meaning, and one with LABEL_NONE would be found by references that
    // say none.
    for (int meaning : {(int)LABEL_NONE, 0, (int)POINT_LABEL_CHAIN_0, (int)POINT_LABEL_CHAIN_1,
                        (int)POINT_LABEL_CHAIN_2})
        taken[meaning + 128] = 1;
    int next = 1;
    for (int& label : *labels) {
        if (label != LABEL_AUTO)
            continue;
        // The lower bound is tested before the table is read, since stepping past -128 gives -129,
        // which has no entry. From 127 the search jumps to -2, passing over 0 and -1, and then
        // counts downward.
        while (next >= -128 && taken[next + 128])
            next = next == 127 ? -2 : next > 0 ? next + 1 : next - 1;
        if (next < -128)
            return 0;
        label = next;
        taken[next + 128] = 1;
    }
    return 1;
}

// What a source cannot hold of the message and briefing files: why not, or empty.
// The game's message slot holds 71 characters and the line end (a full slot reads
// its line end as an empty next line); every name and line it reads ends at a zero
// byte; a second picture line starting with ! is no picture.
static std::string message_problem(const std::string& line)
{
    // The compiler reports this text as an error and the dump as a warning, so both judge a
    // message by the same rule. The size test also refuses a message of exactly
    // MESSAGE_LINE_LENGTH characters, because the line end needs the last place.
    if (line.size() >= MESSAGE_LINE_LENGTH)
        return "the message has " + std::to_string(line.size()) + " characters; a line shows at most " +
               std::to_string(MESSAGE_LINE_LENGTH - 1);
    if (line.find_first_of("\r\n") != std::string::npos)
        return "a message is one line";
    if (line.find('\0') != std::string::npos)
        return "the message holds a zero byte, where the game ends the line";
    return "";
}

static std::string briefing_picture_problem(const std::string& picture, int first)
{
    // Only the first picture is required; an empty second one means there is none. Returning here
    // also makes the look at picture[0] further down valid.
    if (picture.empty())
        return first ? "the first picture is needed" : "";
    if (picture.size() > BRIEFING_LINE_MAX)
        return "the game reads " + std::to_string(BRIEFING_LINE_MAX) + " characters of its line";
    if (picture.find_first_of("\r\n") != std::string::npos)
        return "a picture's name is one line";
    if (picture.find('\0') != std::string::npos)
        return "it holds a zero byte, where the game's name ends";
    if (picture[0] == '!')
        return "a line starting with ! names no picture";
    return "";
}

static std::string briefing_line_problem(const std::string& line)
{
    if (line.find('\n') != std::string::npos)
        return "a text line is one line";
    if (line.find('\0') != std::string::npos)
        return "the text holds a zero byte, where the game's text ends";
    return "";
}

// The briefing text's characters with its line ends, as the file holds them.
static size_t briefing_text_length(const MissionFile& file)
{
    // Two characters are added for the end of each line, so the lines "ab" and "" count as 2 + 2 +
    // 0 + 2 = 6. An empty line thus still uses up part of the limit.
    size_t length = 0;
    for (const std::string& line : file.text)
        length += line.size() + 2;
    return length;
}

// ---------------------------------------------------------------------------
// Compiling

enum { SP_VALUE, SP_POINT, SP_MESSAGE, SP_NEXT };

struct SourceParam {
    // A reference is kept as a name because it may lead to a point or message declared further
    // down. For SP_NEXT the value is only a placeholder that default_next replaces once the labels
    // are known.
    int from;          // SP_VALUE: value; SP_POINT, SP_MESSAGE: name; SP_NEXT: the default
    int value;
    // A written none is stored as a value with the name "none", which lets mission_resolve tell it
    // from the raw label number -1, whose name stays empty.
    std::string name;
};

struct SourcePoint {
    int line;
    std::string name;
    // Its p1, p2 and p3 are filled by mission_resolve only; until then the parameters and the
    // label are held in the fields below.
    PointFileRecord record;
    // The first becomes p1 of the record and the second p2.
    SourceParam params[2];
    int label;  // given by label= or a special name, else LABEL_AUTO
};

// A point line taken apart: the words in order, at, facing, KEY=VALUE and flags.
struct PointWords {
    std::vector<Token> words;
    std::map<std::string, std::string> options;
    std::vector<std::string> flags;
    // When this is 0 the coordinates are zero, as is the heading when no facing was given, because
    // split_point_words clears the whole struct first.
    int has_at;
    float at[3];
    float facing;
};

// Sorts the tokens without knowing the kind of point, so an option or flag that does not suit the
// kind is accepted here and refused by point_from_words. A quoted token is taken as a plain word
// even if it reads at or holds an equals sign.
static int split_point_words(const std::string& where, const std::vector<Token>& tokens, size_t first,
                             PointWords* out)
{
    *out = PointWords{};
    for (size_t i = first; i < tokens.size(); i++) {
        const Token& token = tokens[i];
        if (!token.quoted && token.text == "at") {
            // All three numbers must exist before they are read. In "walk at 1 2 3" the word at is
            // token 1 of 5, and 1 + 3 = 4 is still a valid index; with one number fewer there are
            // 4 tokens and the line is refused.
            if (i + 3 >= tokens.size()) {
                report_error(where.c_str(), "at wants three numbers X Y Z");
                return 0;
            }
            for (int axis = 0; axis < 3; axis++)
                if (!text_float(tokens[i + 1 + axis].text, UNIT_SCALE, &out->at[axis])) {
                    report_error(where.c_str(), "'%s' is not a number", tokens[i + 1 + axis].text.c_str());
                    return 0;
                }
            out->has_at = 1;
            // Skips the coordinates, which would otherwise be collected as plain words; the step
            // of the loop itself moves past the last one.
            i += 3;
        } else if (!token.quoted && token.text == "facing") {
            if (i + 1 >= tokens.size() || !text_float(tokens[i + 1].text, DEGREE_SCALE, &out->facing)) {
                report_error(where.c_str(), "facing wants a heading in degrees");
                return 0;
            }
            i++;
        } else if (!token.quoted && token.text.find('=') != std::string::npos) {
            // Splits at the first equals sign, so a value may contain more of them. This branch
            // comes before the flags, but drop=2 and drop do not compete: the first has an equals
            // sign and becomes an option, the second is a flag.
            size_t equals = token.text.find('=');
            std::string key = token.text.substr(0, equals);
            if (out->options.count(key)) {
                report_error(where.c_str(), "%s= is given twice", key.c_str());
                return 0;
            }
            out->options[key] = token.text.substr(equals + 1);
        } else if (!token.quoted && (token.text == "empty_hands" || token.text == "drop")) {
            out->flags.push_back(token.text);
        } else {
            out->words.push_back(token);
        }
    }
    return 1;
}

// Despite the byte in its name the range comes from the caller, such as 0 to 255 for rounds and
// -128 to 127 for labels. On failure *out keeps what it held.
static int parse_byte(const std::string& where, const std::string& text, long low, long high,
                      const char* what, int* out)
{
    long value;
    if (!text_int(text, low, high, &value)) {
        report_error(where.c_str(), "%s '%s' is not a whole number from %ld to %ld", what, text.c_str(), low, high);
        return 0;
    }
    *out = (int)value;
    return 1;
}

// A name from a table, or a byte number.
static int parse_named(const std::string& where, const Token& token, const char* const* table, int count,
                       const char* what, int* out)
{
    long value;
    // The row of the name in the table is the stored value. A number is accepted even if no row
    // has it, which lets dump_named write an unknown value as a number that compiles back to the
    // same byte.
    int row = name_find(table, count, token.text);
    if (row >= 0) {
        *out = row;
        return 1;
    }
    if (text_int(token.text, -128, 127, &value)) {
        *out = (int)value;
        return 1;
    }
    report_error(where.c_str(), "'%s' is not %s", token.text.c_str(), what);
    return 0;
}

// Works as parse_named does, with the weapon lookup in place of a table: the name is tried first,
// then any signed byte. dump_weapon is its counterpart.
static int parse_weapon(const std::string& where, const Token& token, int* out)
{
    long value;
    int row = weapon_find(token.text);
    if (row >= 0) {
        *out = row;
        return 1;
    }
    if (text_int(token.text, -128, 127, &value)) {
        *out = (int)value;
        return 1;
    }
    report_error(where.c_str(), "'%s' is not a weapon of the game", token.text.c_str());
    return 0;
}

// A reference: a point's name, a raw label number, or none.
static int parse_reference(const std::string& where, const std::string& text, SourceParam* out)
{
    long value;
    // The order decides the meaning: none first, then a number as a raw label, and only then a
    // name. A raw label is not checked against the points, so it may lead to no point at all, as
    // it can in a file that was dumped.
    if (text == "none") {
        *out = SourceParam{SP_VALUE, LABEL_NONE, "none"};
        return 1;
    }
    if (text_int(text, -128, 127, &value)) {
        *out = SourceParam{SP_VALUE, (int)value, ""};
        return 1;
    }
    if (text_is_name(text)) {
        *out = SourceParam{SP_POINT, 0, text};
        return 1;
    }
    report_error(where.c_str(), "'%s' is neither a point's name, a label number nor none", text.c_str());
    return 0;
}

static int has_flag(const PointWords& words, const char* flag)
{
    for (const std::string& given : words.flags)
        if (given == flag)
            return 1;
    return 0;
}

// Whether a word is one of a list of words separated by blanks.
static int word_in(const char* list, const std::string& word)
{
    // The blanks put around both sides make only whole words match: in " next p1 " the word p1 is
    // found, while p or ext is not.
    return (std::string(" ") + list + " ").find(" " + word + " ") != std::string::npos;
}

// Reads one point line into *point; 0 after a report.
static int point_from_words(const std::string& where, const std::string& keyword, const PointWords& w,
                            SourcePoint* point)
{
    PointFileRecord& record = point->record;
    SourceParam* params = point->params;
    // Both parameters start as plain zeros; the cases below replace only what their kind uses, so
    // p1 of a success point without p1= stays 0.
    params[0] = params[1] = SourceParam{SP_VALUE, 0, ""};
    const PointSyntax* syntax = nullptr;
    for (const PointSyntax& candidate : point_syntax)
        if (keyword == candidate.keyword)
            syntax = &candidate;
    if (!syntax) {
        report_error(where.c_str(), "'%s' is not a kind of point, message, briefing, sky or text",
                     keyword.c_str());
        return 0;
    }
    // empty_hands changes the kind of the record rather than setting a parameter, which is why the
    // switch below lists both person kinds together.
    record.kind = (int8_t)(syntax->kind == PT_PERSON && has_flag(w, "empty_hands") ? PT_PERSON_EMPTY : syntax->kind);
    int words = syntax->words;
    const char* options = syntax->options;
    const char* flags = syntax->flags;

    // This check comes before the switch, whose cases read w.words[0], [1] and [2] directly
    // according to the count in the row.
    if ((int)w.words.size() != words) {
        report_error(where.c_str(), "%s wants %d word%s before its options, not %d", keyword.c_str(), words,
                     words == 1 ? "" : "s", (int)w.words.size());
        return 0;
    }
    for (const auto& option : w.options)
        if (!word_in(options, option.first) && option.first != "label") {
            report_error(where.c_str(), "%s= means nothing on a %s line", option.first.c_str(), keyword.c_str());
            return 0;
        }
    for (const std::string& flag : w.flags)
        if (!word_in(flags, flag)) {
            report_error(where.c_str(), "%s means nothing on a %s line", flag.c_str(), keyword.c_str());
            return 0;
        }
    if (syntax->needs_place && !w.has_at) {
        report_error(where.c_str(), "%s wants its place: at X Y Z", keyword.c_str());
        return 0;
    }
    // Kinds that need no place may still have one, and it is stored; without it the coordinates
    // are zeros, which dump_place then leaves out.
    record.x = w.at[0], record.y = w.at[1], record.z = w.at[2];
    record.angle = w.facing;

    auto option = [&](const char* key) -> const std::string* {
        auto found = w.options.find(key);
        return found == w.options.end() ? nullptr : &found->second;
    };
    // Collects failures instead of returning at the first, so one run can report several mistakes
    // on the same line. The &= operator still calls the function on its right when ok is already
    // 0.
    int ok = 1;
    if (const std::string* label = option("label"))
        ok &= parse_byte(where, *label, -128, 127, "label", &point->label);
    // A next= that is not given: the following line for paths and events, none for
    // the outcomes (the only other lines that take next=).
    if (word_in(options, "next"))
        params[1] = SourceParam{record.kind == PT_SUCCESS || record.kind == PT_FAILURE ? SP_VALUE : SP_NEXT,
                                LABEL_NONE, ""};
    // No test of the kind is needed, as a next= on a line that does not take it has been refused
    // above.
    if (const std::string* next = option("next"))
        ok &= parse_reference(where, *next, &params[1]);

    // A raw line arrives here with the filler kind 0 and takes the default branch, which then
    // stores the kind it was given.
    switch (record.kind) {
    case PT_HUMAN_TYPE:
        ok &= parse_named(where, w.words[0], human_type_names, HUMAN_TYPE_COUNT, "a human type", &params[0].value);
        params[1] = SourceParam{SP_VALUE, 0, ""};
        if (const std::string* side = option("side"))
            ok &= parse_byte(where, *side, -128, 127, "side", &params[1].value);
        break;
    case PT_PERSON:
    case PT_PERSON_EMPTY:
        ok &= parse_reference(where, w.words[0].text, &params[0]);
        params[1] = SourceParam{SP_VALUE, LABEL_NONE, ""};
        if (const std::string* path = option("path"))
            ok &= parse_reference(where, *path, &params[1]);
        break;
    case PT_WEAPON:
        // The weapon has to be read before the next step, which looks up its default rounds.
        ok &= parse_weapon(where, w.words[0], &params[0].value);
        params[1] = SourceParam{SP_VALUE, default_rounds(params[0].value), ""};
        if (const std::string* rounds = option("rounds"))
            ok &= parse_byte(where, *rounds, 0, ROUNDS_MAX, "rounds", &params[1].value);
        break;
    case PT_RANDOM_WEAPON:
        ok &= parse_weapon(where, w.words[0], &params[0].value);
        ok &= parse_weapon(where, w.words[1], &params[1].value);
        break;
    case PT_ARTICLE:
        ok &= parse_named(where, w.words[0], article_kind_names, ARTICLE_KIND_COUNT, "an article kind",
                          &params[0].value);
        // The bare flag stores 1, and drop=N then overrides it. The dump uses the flag for exactly
        // 1 and the option for other values except 0.
        params[1] = SourceParam{SP_VALUE, has_flag(w, "drop"), ""};
        if (const std::string* drop = option("drop"))
            ok &= parse_byte(where, *drop, -128, 127, "drop", &params[1].value);
        break;
    case PT_PATH:
        // Holds the action of the keyword, or -1 on a path line until action= replaces it. For
        // follow the leader goes into the second parameter, the place other path points use for
        // their next point.
        params[0].value = syntax->action;
        if (syntax->action == PATH_ACTION_FOLLOW)
            ok &= parse_reference(where, w.words[0].text, &params[1]);
        // Keywords with an action of their own are finished here; only the path keyword goes on
        // and must be given action=.
        if (syntax->action >= 0)
            break;
        if (const std::string* given = option("action")) {
            ok &= parse_named(where, Token{*given, 0}, path_action_names, PATH_ACTION_COUNT, "a path action",
                              &params[0].value);
            // With this action p2 has to be a leader, but a path line would put its next point
            // there, so the form is refused whether the action is given by name or by number.
            if (ok && params[0].value == PATH_ACTION_FOLLOW) {
                report_error(where.c_str(), "a path point that follows is written follow LEADER");
                ok = 0;
            }
        } else {
            report_error(where.c_str(), "path wants action=N");
            ok = 0;
        }
        break;
    case PT_BRANCH:
        ok &= parse_reference(where, w.words[0].text, &params[0]);
        ok &= parse_reference(where, w.words[1].text, &params[1]);
        break;
    case PT_SUCCESS:
    case PT_FAILURE:
        if (const std::string* p1 = option("p1"))
            ok &= parse_byte(where, *p1, -128, 127, "p1", &params[0].value);
        break;
    case PT_WAIT_TIME:
        ok &= parse_byte(where, w.words[0].text, -128, 127, "seconds", &params[0].value);
        break;
    case PT_MESSAGE: {
        long line;
        // A number is stored as it is, even if no message has that line. A name is looked up after
        // the whole source is read, so the message may be declared below the point that shows it.
        if (text_int(w.words[0].text, -128, 127, &line))
            params[0] = SourceParam{SP_VALUE, (int)line, ""};
        else if (text_is_name(w.words[0].text))
            params[0] = SourceParam{SP_MESSAGE, 0, w.words[0].text};
        else
            ok = 0, report_error(where.c_str(), "'%s' is not a message's name or line number",
                                 w.words[0].text.c_str());
        break;
    }
    case PT_WAIT_DEATH:
    case PT_WAIT_ARRIVAL:
    case PT_RELEASE:
    case PT_WAIT_ARTICLE:
    case PT_WAIT_CASE:
    case PT_SIDE_CHANGE:
        ok &= parse_reference(where, w.words[0].text, &params[0]);
        break;
    default: {  // raw
        int kind = 0;
        ok &= parse_byte(where, w.words[0].text, -128, 127, "kind", &kind);
        ok &= parse_byte(where, w.words[1].text, -128, 127, "p1", &params[0].value);
        ok &= parse_byte(where, w.words[2].text, -128, 127, "p2", &params[1].value);
        record.kind = (int8_t)kind;
        break;
    }
    }
    return ok;
}

// The briefing and message lines; 0 when the line is none of them.
static int mission_line(const std::string& where, const std::vector<Token>& tokens, MissionSource* out,
                        std::vector<std::string>* message_names, int* briefing_line)
{
    // The result says whether the line belongs here, not whether it is correct: a faulty message
    // line is reported and still gives 1, so that it is not tried again as a point. Errors reach
    // the caller through the report counter.
    MissionFile& file = out->file;
    const std::string& keyword = tokens[0].text;
    if (keyword == "message") {
        if (tokens.size() < 2 || tokens.size() > 3 || (tokens.size() == 3 && !text_is_name(tokens[1].text))) {
            report_error(where.c_str(), "message wants an optional name and its text in quotes: message NAME \"TEXT\"");
            return 1;
        }
        std::string name = tokens.size() == 3 ? tokens[1].text : "";
        const std::string& line = tokens.back().text;
        std::string problem = message_problem(line);
        if (!problem.empty())
            report_error(where.c_str(), "%s", problem.c_str());
        for (const std::string& other : *message_names)
            if (!name.empty() && other == name)
                report_error(where.c_str(), "message '%s' is declared twice", name.c_str());
        // An unnamed message adds an empty name, which keeps the two lists in step: the position
        // of a name is the line number of its message. A message with a reported problem is added
        // as well, so that the ones after it keep their numbers.
        message_names->push_back(name);
        file.messages.push_back(line);
    } else if (keyword == "briefing") {
        if (tokens.size() < 2 || tokens.size() > 3 || *briefing_line) {
            report_error(where.c_str(), "one briefing line with one or two pictures: briefing PICTURE [PICTURE]");
            return 1;
        }
        *briefing_line = 1;
        file.has_briefing = 1;
        file.picture_1 = tokens[1].text;
        file.picture_2 = tokens.size() == 3 ? tokens[2].text : "";
        // The loop tells the first picture from the second by its address, since only the first
        // may not be empty.
        for (const std::string* picture : {&file.picture_1, &file.picture_2}) {
            std::string problem = briefing_picture_problem(*picture, picture == &file.picture_1);
            if (!problem.empty())
                report_error(where.c_str(), "%s cannot name a briefing picture: %s", text_quoted(*picture).c_str(),
                             problem.c_str());
        }
    } else if (keyword == "sky") {
        long sky;
        if (tokens.size() != 2 || !text_int(tokens[1].text, 0, 9, &sky))
            report_error(where.c_str(), "sky wants one digit, 0 for none");
        else
            file.sky = (int)sky;
    } else if (keyword == "text") {
        // A line with text alone is allowed and adds an empty line to the briefing.
        std::string problem = tokens.size() == 2 ? briefing_line_problem(tokens[1].text) : "";
        if (tokens.size() > 2)
            report_error(where.c_str(), "text wants one line of briefing text in quotes");
        else if (!problem.empty())
            report_error(where.c_str(), "%s", problem.c_str());
        else
            file.text.push_back(tokens.size() == 2 ? tokens[1].text : "");
    } else {
        return 0;
    }
    return 1;
}

// Names, labels and references, once every line is read.
static void mission_resolve(const char* source_name, std::vector<SourcePoint>& source,
                            const std::vector<std::string>& message_names, MissionFile* file)
{
    // The steps build on each other: names lead to points, points get labels, references turn into
    // labels, and the next points left open come last because they depend on the labels and
    // actions. A reported error does not end the work, so later steps can report theirs.
    std::map<std::string, int> named;
    for (size_t i = 0; i < source.size(); i++) {
        const SourcePoint& point = source[i];
        if (point.name.empty())
            continue;
        if (named.count(point.name))
            report_error(text_where(source_name, point.line).c_str(), "point '%s' is named twice (first on line %d)",
                         point.name.c_str(), source[named[point.name]].line);
        else
            named[point.name] = (int)i;
    }
    std::vector<int> labels;
    // A label given by label= comes first, then that of a special name; a special name with a
    // different label= is an error. What remains is LABEL_AUTO and is filled in by assign_labels.
    for (SourcePoint& point : source) {
        int special = special_label(point.name);
        if (special != LABEL_AUTO && point.label != LABEL_AUTO && point.label != special)
            report_error(text_where(source_name, point.line).c_str(), "%s always carries label %d",
                         point.name.c_str(), special);
        labels.push_back(point.label != LABEL_AUTO ? point.label : special);
    }
    if (!assign_labels(&labels))
        report_error(source_name, "has more points than there are labels to tell them apart");
    file->points.clear();
    for (size_t i = 0; i < source.size(); i++) {
        source[i].record.p3 = (int8_t)labels[i];
        file->points.push_back(source[i].record);
    }
    // The compiler does not hand out this label, so a point has it only through label=-1. Such a
    // point turns none into a real reference, which is checked below.
    int carries_none = label_target(file->points, LABEL_NONE);
    for (size_t i = 0; i < source.size(); i++) {
        const SourcePoint& point = source[i];
        std::string where = text_where(source_name, point.line);
        // Catches a named point hidden by an earlier one. If a carries label=5 and b further down
        // does too, a reference to b would be stored as 5 and lead to a. Unnamed points may share
        // a label, since no name promises to reach them.
        if (!point.name.empty() && label_target(file->points, labels[i]) != (int)i)
            report_error(where.c_str(), "'%s' carries label %d, as the point on line %d does first; references would go there",
                         point.name.c_str(), labels[i], source[label_target(file->points, labels[i])].line);
    }
    for (size_t i = 0; i < source.size(); i++) {
        SourcePoint& point = source[i];
        std::string where = text_where(source_name, point.line);
        int values[2];
        for (int k = 0; k < 2; k++) {
            const SourceParam& param = point.params[k];
            values[k] = param.value;
            if (param.from == SP_POINT) {
                auto found = named.find(param.name);
                if (found == named.end())
                    report_error(where.c_str(), "no point is named '%s'", param.name.c_str());
                else
                    values[k] = labels[found->second];
            } else if (param.from == SP_MESSAGE) {
                values[k] = -1;
                for (size_t m = 0; m < message_names.size(); m++)
                    if (message_names[m] == param.name)
                        values[k] = (int)m;
                if (values[k] < 0)
                    report_error(where.c_str(), "no message is named '%s'", param.name.c_str());
            } else if (param.name == "none" && carries_none >= 0) {
                // Only a written none is refused. A raw -1 has an empty name and may lead to that
                // point, which keeps such a file expressible in a source.
                report_error(where.c_str(), "none would lead to the point on line %d, which carries label %d",
                             source[carries_none].line, LABEL_NONE);
            }
        }
        // The casts keep the low byte, so 200 rounds are stored as -56; dump_point reads them back
        // through uint8_t as 200.
        file->points[i].p1 = (int8_t)values[0];
        file->points[i].p2 = (int8_t)values[1];
    }
    // Runs when p1 and p3 are in place: next_sort looks at p1 to recognise a follow point, and
    // default_next compares the labels.
    for (size_t i = 0; i < source.size(); i++)
        if (source[i].params[1].from == SP_NEXT)
            file->points[i].p2 = (int8_t)default_next(file->points, (int)i);
}

int mission_source_compile(const char* source_name, const std::string& text, MissionSource* out)
{
    // The counter is shared by all reports, so success means that it has not grown since this
    // point, not that it is zero.
    int errors = report_errors;
    *out = MissionSource{};
    std::vector<SourcePoint> source;
    std::vector<std::string> message_names;
    int briefing_line = 0, briefing_extra = 0;
    std::vector<Token> tokens;
    size_t start = 0;
    std::string content;
    for (int line = 1; text_next_line(text, &start, &content); line++) {
        std::string where = text_where(source_name, line);
        std::string error;
        // A bad line is reported and skipped, so one run covers the whole source.
        if (!text_split(content, &tokens, &error)) {
            report_error(where.c_str(), "%s", error.c_str());
            continue;
        }
        if (tokens.empty())
            continue;
        SourcePoint point = {};
        point.line = line;
        point.label = LABEL_AUTO;
        size_t first = 0;
        const std::string& head = tokens[0].text;
        // The name is the first word with its colon taken off. A colon by itself is too short to
        // hold a name and is left to be judged as a kind.
        if (!tokens[0].quoted && head.size() > 1 && head.back() == ':') {
            point.name = head.substr(0, head.size() - 1);
            int reserved = 0;
            for (const char* word : reserved_words)
                reserved |= point.name == word;
            if (!text_is_name(point.name) || reserved) {
                report_error(where.c_str(), "'%s' cannot name a point: use letters, digits and _", point.name.c_str());
                continue;
            }
            first = 1;
            if (tokens.size() == 1) {
                report_error(where.c_str(), "'%s' names no point: the point follows the name on its line",
                             point.name.c_str());
                continue;
            }
        }
        if (tokens[first].quoted) {
            report_error(where.c_str(), "a line starts with its kind, not with \"%s\"", tokens[first].text.c_str());
            continue;
        }
        // Only a line without a point name can be a message or briefing line. With a name in
        // front, the same keyword goes to point_from_words and is reported as no kind of point.
        if (first == 0 && mission_line(where, tokens, out, &message_names, &briefing_line)) {
            // Only noted here and checked after the loop, so sky and text lines may stand above
            // their briefing line.
            briefing_extra |= tokens[0].text == "sky" || tokens[0].text == "text";
            continue;
        }
        PointWords words;
        if (!split_point_words(where, tokens, first + 1, &words))
            continue;
        // A point that failed is left out, so a reference to its name is reported as well, in
        // addition to the mistake itself.
        if (point_from_words(where, tokens[first].text, words, &point))
            source.push_back(point);
    }
    if (briefing_extra && !briefing_line)
        report_error(source_name, "has sky or text lines but no briefing line naming its picture");
    if (source.size() > POINT_MAX)
        report_error(source_name, "has %d points; the game reads %d", (int)source.size(), POINT_MAX);
    if (out->file.messages.size() > MESSAGE_LINE_COUNT)
        report_error(source_name, "has %d messages; the game reads %d", (int)out->file.messages.size(),
                     MESSAGE_LINE_COUNT);
    size_t text_length = briefing_text_length(out->file);
    if (text_length > BRIEFING_TEXT_MAX)
        report_error(source_name, "its briefing text has %d characters with its line ends; the game keeps %d",
                     (int)text_length, BRIEFING_TEXT_MAX);
    mission_resolve(source_name, source, message_names, &out->file);
    for (const SourcePoint& point : source) {
        // One entry for each point, in the order of file.points, so that an index into the points
        // also finds the line and the name.
        out->point_lines.push_back(point.line);
        out->point_names.push_back(point.name);
    }
    out->file.stored_count = (int)out->file.points.size();
    return report_errors == errors;
}

// ---------------------------------------------------------------------------
// Dumping

struct MissionDump {
    // Points to the trimmed copy in mission_source_dump, and the three lists below have one entry
    // for each of its points.
    const MissionFile* mission;
    std::vector<std::string> names;   // a point's source name, empty for none
    // Set by dump_reference as a side effect of printing; this is all that the first pass is run
    // for.
    std::vector<int> needs_name;      // points a printed reference leads to
    std::vector<int> label_shown;     // points whose line says label=
};

static std::string dump_reference(MissionDump* dump, int value)
{
    // The points are searched before none is considered: if a point carries -1, its name has to be
    // printed, because compiling refuses none in that case. The "?" occurs only in the first pass,
    // whose text is thrown away; by the second pass each target has a name.
    int target = label_target(dump->mission->points, value);
    if (target >= 0) {
        dump->needs_name[target] = 1;
        return dump->names[target].empty() ? "?" : dump->names[target];
    }
    return value == LABEL_NONE ? "none" : std::to_string(value);
}

static std::string dump_named(const char* const* table, int count, int value)
{
    return value >= 0 && value < count ? table[value] : std::to_string(value);
}

static std::string dump_weapon(int weapon)
{
    const char* name = weapon_source_name(weapon);
    return name ? name : std::to_string(weapon);
}

static std::string dump_place(const PointFileRecord& point, int always)
{
    const float zero = 0;
    std::string text;
    // Compares the bytes and not the values, because -0.0 equals 0 and would be dropped, and
    // compiling would then give other bytes. One coordinate that differs prints all three, as at
    // takes three numbers.
    if (always || memcmp(&point.x, &zero, 4) || memcmp(&point.y, &zero, 4) || memcmp(&point.z, &zero, 4))
        text += " at " + text_float_format(point.x, UNIT_SCALE) + " " + text_float_format(point.y, UNIT_SCALE) +
                " " + text_float_format(point.z, UNIT_SCALE);
    if (memcmp(&point.angle, &zero, 4))
        text += " facing " + text_float_format(point.angle, DEGREE_SCALE);
    return text;
}

// One point's line after its name.
static std::string dump_point(MissionDump* dump, int i)
{
    const std::vector<PointFileRecord>& points = dump->mission->points;
    const PointFileRecord& point = points[i];
    std::string text = mission_point_keyword(point);
    std::string next;
    // A next point is written only if it differs from what default_next gives on compiling. A walk
    // that leads to the walk on the next line says nothing, while one that ends there says
    // next=none.
    if (next_sort(point) && point.p2 != default_next(points, i))
        next = " next=" + dump_reference(dump, point.p2);
    // Starts as needed, and the cases for kinds that may stand without a place clear it.
    int place_needed = 1;
    switch (point.kind) {
    case PT_HUMAN_TYPE:
        text += " " + dump_named(human_type_names, HUMAN_TYPE_COUNT, point.p1);
        if (point.p2)
            text += " side=" + std::to_string(point.p2);
        place_needed = 0;
        break;
    case PT_PERSON:
    case PT_PERSON_EMPTY:
        text += " " + dump_reference(dump, point.p1);
        next = point.p2 != LABEL_NONE ? " path=" + dump_reference(dump, point.p2) : "";
        if (point.kind == PT_PERSON_EMPTY)
            next += " empty_hands";
        break;
    case PT_WEAPON:
        text += " " + dump_weapon(point.p1);
        // The cast undoes the signed storage: a stored -56 is compared and written as 200.
        if ((uint8_t)point.p2 != default_rounds(point.p1))
            next = " rounds=" + std::to_string((uint8_t)point.p2);
        break;
    case PT_RANDOM_WEAPON:
        text += " " + dump_weapon(point.p1) + " " + dump_weapon(point.p2);
        break;
    case PT_ARTICLE:
        text += " " + dump_named(article_kind_names, ARTICLE_KIND_COUNT, point.p1);
        next = point.p2 == 1 ? " drop" : point.p2 ? " drop=" + std::to_string(point.p2) : "";
        break;
    case PT_PATH:
        if (point.p1 == PATH_ACTION_FOLLOW) {
            text += " " + dump_reference(dump, point.p2);
            place_needed = 0;
        } else if (point.p1 < 0 || point.p1 >= PATH_ACTION_COUNT) {
            // The keyword for such a point is path, which compiling refuses without action=. It
            // goes in front of any next= already prepared.
            next = " action=" + std::to_string(point.p1) + next;
        }
        break;
    case PT_BRANCH:
        text += " " + dump_reference(dump, point.p1) + " " + dump_reference(dump, point.p2);
        place_needed = 0;
        break;
    case PT_SUCCESS:
    case PT_FAILURE:
        // next_sort leaves out these two kinds, so their next is built here, against a default of
        // none instead of the following line.
        next = point.p2 != LABEL_NONE ? " next=" + dump_reference(dump, point.p2) : "";
        if (point.p1)
            next += " p1=" + std::to_string(point.p1);
        place_needed = 0;
        break;
    case PT_WAIT_TIME:
        text += " " + std::to_string(point.p1);
        place_needed = 0;
        break;
    case PT_MESSAGE:
        // The names m0, m1 and so on are those mission_source_dump gives its message lines. A
        // number that no message has is written plain, since a name would not be found when
        // compiling.
        text += point.p1 >= 0 && point.p1 < (int)dump->mission->messages.size() ? " m" + std::to_string(point.p1)
                                                                                 : " " + std::to_string(point.p1);
        place_needed = 0;
        break;
    case PT_WAIT_DEATH:
    case PT_RELEASE:
    case PT_WAIT_ARTICLE:
    case PT_SIDE_CHANGE:
        text += " " + dump_reference(dump, point.p1);
        place_needed = 0;
        break;
    case PT_WAIT_ARRIVAL:
    case PT_WAIT_CASE:
        text += " " + dump_reference(dump, point.p1);
        break;
    default:
        text += " " + std::to_string(point.kind) + " " + std::to_string(point.p1) + " " + std::to_string(point.p2);
        place_needed = 0;
        break;
    }
    text += dump_place(point, place_needed) + next;
    if (dump->label_shown[i])
        text += " label=" + std::to_string(point.p3);
    // The text is added as a remark for the reader, under the same range test as the name above.
    if (point.kind == PT_MESSAGE && point.p1 >= 0 && point.p1 < (int)dump->mission->messages.size())
        text += "   # " + text_quoted(dump->mission->messages[point.p1]);
    return text;
}

// Which points say label=: those whose label the compiler would not choose itself.
static void dump_labels(MissionDump* dump)
{
    const std::vector<PointFileRecord>& points = dump->mission->points;
    size_t n = points.size();
    // Each label that is written out changes what assign_labels gives the others, so the round is
    // repeated until nothing changes. With labels 1, 5, 3 the compiler would give 1, 2, 3, so the
    // second is shown; now the third would get 2 instead of 3 and is shown as well; the next round
    // agrees. Labels are only ever added to the shown ones, so it ends.
    for (int changed = 1; changed;) {
        changed = 0;
        std::vector<int> labels;
        for (size_t i = 0; i < n; i++) {
            int special = special_label(dump->names[i]);
            labels.push_back(dump->label_shown[i] ? points[i].p3 : special);
        }
        // The result can be ignored: if the labels run out, the entries left at LABEL_AUTO differ
        // from any stored byte and are shown in this round.
        assign_labels(&labels);
        for (size_t i = 0; i < n; i++)
            if (!dump->label_shown[i] && labels[i] != points[i].p3) {
                dump->label_shown[i] = 1;
                changed = 1;
            }
    }
}

// Points of one sort stand together in a source, a blank line between sorts.
static int point_sort(const PointFileRecord& point)
{
    // Used only to place blank lines and to recognise a person; the points are not sorted by it,
    // because their order decides default next points and which of two equal labels wins.
    switch (point.kind) {
    case PT_HUMAN_TYPE:
        return 0;
    case PT_PERSON:
    case PT_PERSON_EMPTY:
        return 1;
    case PT_WEAPON:
    case PT_RANDOM_WEAPON:
    case PT_ARTICLE:
        return 2;
    case PT_PATH:
    case PT_BRANCH:
        return 3;
    }
    return point.kind >= PT_SUCCESS && point.kind <= PT_SIDE_CHANGE ? 4 : 5;
}

// Warnings for what the dump of a mission cannot hold in its source, which then
// does not compile or compiles to other files.
static void dump_losses(const MissionFile& mission, const char* file_name)
{
    if (mission.stored_count != (int)mission.points.size())
        report_warning(file_name, "its count says %d points and it holds %d", mission.stored_count,
                       (int)mission.points.size());
    if (mission.trailing_bytes > 0)
        report_warning(file_name, "the %d bytes after the points are not kept", mission.trailing_bytes);
    // Looks only at the points that the dump keeps; those past the limit get a single warning from
    // mission_source_dump.
    for (size_t i = 0; i < mission.points.size() && i < POINT_MAX; i++) {
        const PointFileRecord& point = mission.points[i];
        if (!text_float_exact(point.x, UNIT_SCALE) || !text_float_exact(point.y, UNIT_SCALE) ||
            !text_float_exact(point.z, UNIT_SCALE) || !text_float_exact(point.angle, DEGREE_SCALE))
            report_warning(file_name, "point %d: a not-a-number keeps no payload in a source", (int)i);
    }
    for (size_t m = 0; m < mission.messages.size(); m++) {
        std::string problem = message_problem(mission.messages[m]);
        if (!problem.empty())
            report_warning(file_name, "message line %d cannot stand in a source: %s", (int)m, problem.c_str());
    }
    // Without a briefing its pictures and text are not printed, so there is nothing to lose.
    if (!mission.has_briefing)
        return;
    for (const std::string* picture : {&mission.picture_1, &mission.picture_2}) {
        std::string problem = briefing_picture_problem(*picture, picture == &mission.picture_1);
        if (!problem.empty())
            report_warning(file_name, "briefing picture %s cannot stand in a source: %s",
                           text_quoted(*picture).c_str(), problem.c_str());
    }
    for (size_t line = 0; line < mission.text.size(); line++) {
        std::string problem = briefing_line_problem(mission.text[line]);
        if (!problem.empty())
            report_warning(file_name, "briefing text line %d cannot stand in a source: %s", (int)line + 1,
                           problem.c_str());
    }
    if (briefing_text_length(mission) > BRIEFING_TEXT_MAX)
        report_warning(file_name, "its briefing text has %d characters with its line ends; a source holds %d",
                       (int)briefing_text_length(mission), BRIEFING_TEXT_MAX);
}

std::string mission_source_dump(const MissionFile& file, const char* file_name)
{
    // Runs on the file as given, before the points are cut, so that the stored count is compared
    // with the real number of points.
    dump_losses(file, file_name);
    // The game reads the first 200 points, and a source holds no more.
    MissionFile mission = file;
    if (mission.points.size() > POINT_MAX) {
        report_warning(file_name, "holds %d points; the game reads the first %d, and so does the dump",
                       (int)mission.points.size(), POINT_MAX);
        // Cut before names and labels are worked out, so a reference to a point past the limit
        // finds no target and is written as a plain number.
        mission.points.resize(POINT_MAX);
    }
    const std::vector<PointFileRecord>& points = mission.points;
    size_t n = points.size();
    MissionDump dump = {&mission, std::vector<std::string>(n), std::vector<int>(n), std::vector<int>(n)};

    // The first pass finds the points that printed references lead to.
    for (size_t i = 0; i < n; i++)
        dump_point(&dump, (int)i);
    for (size_t i = 0; i < n; i++) {
        // Only the first point with a label gets a name. A name on a later one would make
        // compiling fail, as mission_resolve refuses a named point that its label does not lead
        // to.
        if (label_target(points, points[i].p3) != (int)i)
            continue;
        // Label 0 gives the name player only to a person, while the chain labels name a point of
        // any kind.
        for (const auto& special : special_names)
            if (points[i].p3 == special.label && (special.label != 0 || point_sort(points[i]) == 1))
                dump.names[i] = special.name;
        // The index makes the name unique, as in walk12 for point 12. Points that no reference
        // leads to stay unnamed.
        if (dump.names[i].empty() && dump.needs_name[i])
            dump.names[i] = mission_point_keyword(points[i]) + std::to_string(i);
    }
    // Comes after the naming, because a special name settles its label and saves the label= on
    // that line.
    dump_labels(&dump);

    std::string out = std::string("# Mission dumped from ") + file_name + " by torvane-mission.\n";
    for (size_t m = 0; m < mission.messages.size(); m++)
        out += "message m" + std::to_string(m) + " " + text_quoted(mission.messages[m]) + "\n";
    if (mission.has_briefing) {
        out += "\nbriefing " + text_word(mission.picture_1);
        if (!mission.picture_2.empty())
            out += " " + text_word(mission.picture_2);
        out += "\nsky " + std::to_string(mission.sky) + "\n";
        for (const std::string& line : mission.text)
            out += "text " + text_quoted(line) + "\n";
    }
    // The longest name plus its colon and one blank sets the column where the points start: with
    // walk12 as the longest it is 8. Without any names it is 2, a small indent. The padding below
    // is therefore at least one blank.
    size_t width = 0;
    for (const std::string& name : dump.names)
        width = name.size() + 2 > width ? name.size() + 2 : width;
    for (size_t i = 0; i < n; i++) {
        // The points stay in file order, so a sort that comes back later opens a new group of its
        // own.
        if (i == 0 || point_sort(points[i]) != point_sort(points[i - 1]))
            out += "\n";
        std::string head = dump.names[i].empty() ? "" : dump.names[i] + ":";
        out += head + std::string(width - head.size(), ' ') + dump_point(&dump, (int)i) + "\n";
    }
    return out;
}
