#include "tools/playthrough/Script.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "game/base/Settings.h"

namespace Playthrough {
namespace {

constexpr int kVkReturn = 13;
constexpr int kVkEscape = 27;
// The names of the default key bindings, in their slots' order.
constexpr const char* kBindingNames[Settings::kKeySlotCount] = {"up",    "down", "left",
                                                                "right", "jump", "fire"};
// Fewer like taps in a row are written as plain rows.
constexpr int kFewestTapsOfARepeat = 3;
// A repeat is read as the rows of its taps: an hour of steps at the most, so that a slip of the
// pen in its until costs no more than the longest run.
constexpr int kLongestRepeat = 60 * 60 * 60;

// A whole word as a non-negative number.
bool readCount(const std::string& word, int& value) {
    if (word.empty() || word.size() > 9) return false;
    for (char c : word)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = std::atoi(word.c_str());
    return true;
}

bool isLevelName(const std::string& name) {
    if (name.size() != 8 || name.compare(0, 5, "level") != 0) return false;
    for (size_t i = 5; i < 8; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// A repeat row: from `from` until `until`, `hold` is held, and `tap` with it in the first
// `tapSteps` steps of every `period` steps counted from `from`.
struct Repeat {
    int from = 0;
    int until = 0;
    int period = 0;
    int tapSteps = 0;
    std::vector<int> hold;
    std::vector<int> tap;

    // Its key changes as rows, from `from` to the last before `until`.
    std::vector<Row> rows() const {
        std::vector<int> tapped = hold;
        tapped.insert(tapped.end(), tap.begin(), tap.end());
        std::vector<Row> out;
        for (int step = from; step < until; step += period) {
            out.push_back(Row{step, tapped});
            if (step + tapSteps < until) out.push_back(Row{step + tapSteps, hold});
        }
        return out;
    }
};

// A hold: `keys` held from `from` until `until` on top of the rows' keys.
struct Hold {
    int from = 0;
    int until = 0;
    std::vector<int> keys;
};

// The keys named by words[at] on, up to the first number or word of the row's own (`stops`);
// false, with the word in `bad`, on a word that is none of these.
bool readKeys(const std::vector<std::string>& words, size_t& at, std::vector<int>& keys,
              std::initializer_list<const char*> stops, std::string& bad) {
    for (; at < words.size(); ++at) {
        const std::string& word = words[at];
        int count = 0;
        if (readCount(word, count) ||
            std::any_of(stops.begin(), stops.end(), [&](const char* stop) { return word == stop; }))
            return true;
        const int code = keyCode(word);
        if (code == 0) {
            bad = word;
            return false;
        }
        keys.push_back(code);
    }
    return true;
}

// "from 30 hold right every 20 tap fire 2 until 205" (words[0] is "from"); on a fault, false with
// what is wrong.
bool readRepeat(const std::vector<std::string>& words, Repeat& repeat, std::string& what) {
    size_t at = 1;
    auto word = [&](const char* expected) {
        if (at >= words.size() || words[at] != expected) return false;
        ++at;
        return true;
    };
    auto count = [&](int& value) {
        if (at >= words.size() || !readCount(words[at], value)) return false;
        ++at;
        return true;
    };
    auto fault = [&](const std::string& text) {
        what = text;
        return false;
    };
    const char* const shape = "a repeat reads: from STEP [hold KEYS] every STEPS tap KEYS STEPS until STEP";
    std::string bad;
    if (!count(repeat.from)) return fault(shape);
    if (word("hold") && !readKeys(words, at, repeat.hold, {"every"}, bad)) return fault("not a key: " + bad);
    if (!word("every") || !count(repeat.period) || !word("tap")) return fault(shape);
    if (!readKeys(words, at, repeat.tap, {"until"}, bad)) return fault("not a key: " + bad);
    if (repeat.tap.empty() || !count(repeat.tapSteps) || repeat.tapSteps < 1 || !word("until") ||
        !count(repeat.until) || at != words.size())
        return fault(shape);
    if (repeat.tapSteps >= repeat.period) return fault("a tap must be shorter than its period");
    if (repeat.until <= repeat.from) return fault("a repeat's until must come after its from");
    if (repeat.until - repeat.from > kLongestRepeat)
        return fault("a repeat runs " + std::to_string(kLongestRepeat) + " steps at the most");
    for (int key : repeat.tap)
        if (std::find(repeat.hold.begin(), repeat.hold.end(), key) != repeat.hold.end())
            return fault("a tapped key is held already: " + keyName(key));
    return true;
}

// "hold up from 300 until 316" (words[0] is "hold"); on a fault, false with what is wrong.
bool readHold(const std::vector<std::string>& words, Hold& hold, std::string& what) {
    size_t at = 1;
    std::string bad;
    if (!readKeys(words, at, hold.keys, {"from"}, bad)) {
        what = "not a key: " + bad;
        return false;
    }
    if (hold.keys.empty() || words.size() != at + 4 || words[at] != "from" ||
        !readCount(words[at + 1], hold.from) || words[at + 2] != "until" ||
        !readCount(words[at + 3], hold.until)) {
        what = "a hold reads: hold KEYS from STEP until STEP";
        return false;
    }
    if (hold.until <= hold.from) {
        what = "a hold's until must come after its from";
        return false;
    }
    return true;
}

// The rows' keys with the holds' on top: a row at every step where either changes.
std::vector<Row> withHolds(const std::vector<Row>& rows, const std::vector<Hold>& holds) {
    std::vector<int> steps;
    steps.reserve(rows.size() + 2 * holds.size());
    for (const Row& row : rows) steps.push_back(row.step);
    for (const Hold& hold : holds) {
        steps.push_back(hold.from);
        steps.push_back(hold.until);
    }
    std::sort(steps.begin(), steps.end());
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    static const std::vector<int> none;
    std::vector<Row> out;
    size_t row = 0, hold = 0;
    const std::vector<int>* below = &none;
    for (int step : steps) {
        for (; row < rows.size() && rows[row].step <= step; ++row) below = &rows[row].keys;
        while (hold < holds.size() && holds[hold].until <= step) ++hold;
        Row merged{step, {}};
        if (hold < holds.size() && holds[hold].from <= step) merged.keys = holds[hold].keys;
        for (int key : *below)
            if (std::find(merged.keys.begin(), merged.keys.end(), key) == merged.keys.end())
                merged.keys.push_back(key);
        out.push_back(merged);
    }
    return out;
}

// The repeat whose first tap is rows[first], if one is: a tap, its release and at least two more
// taps and releases at the same period, the last tap maybe cut short by the next row. The number
// of rows it stands for, 0 for none. Its until is the next row's step, or the step of the tap that
// would come next where the hold goes on beyond it (then a row must hold it on from the until).
size_t findRepeat(const std::vector<Row>& rows, size_t first, Repeat& repeat) {
    if (first + 2 >= rows.size()) return 0;
    const Row& tapped = rows[first];
    const Row& released = rows[first + 1];
    if (released.keys.size() >= tapped.keys.size() ||
        !std::equal(released.keys.begin(), released.keys.end(), tapped.keys.begin()))
        return 0;
    repeat.from = tapped.step;
    repeat.tapSteps = released.step - tapped.step;
    repeat.period = rows[first + 2].step - tapped.step;
    repeat.hold = released.keys;
    repeat.tap.assign(tapped.keys.begin() + static_cast<std::ptrdiff_t>(released.keys.size()),
                      tapped.keys.end());
    // A row that names a held key twice ("right right fire") taps nothing a repeat can say.
    for (int key : repeat.tap)
        if (std::find(repeat.hold.begin(), repeat.hold.end(), key) != repeat.hold.end()) return 0;
    size_t at = first;
    int taps = 0;
    while (at < rows.size()) {
        const int tapStep = repeat.from + taps * repeat.period;
        if (rows[at].step != tapStep || rows[at].keys != tapped.keys) break;
        ++at;
        ++taps;
        const int releaseStep = tapStep + repeat.tapSteps;
        if (at < rows.size() && rows[at].step == releaseStep && rows[at].keys == repeat.hold) {
            ++at;
            continue;
        }
        if (at < rows.size() && rows[at].step <= releaseStep) {
            // The next row ends the last tap in time, or cuts it short.
            repeat.until = rows[at].step;
            return taps >= kFewestTapsOfARepeat ? at - first : 0;
        }
        // Held on longer than a tap: this one is no tap of the repeat.
        --at;
        --taps;
        break;
    }
    if (taps < kFewestTapsOfARepeat) return 0;
    const int nextTap = repeat.from + taps * repeat.period;
    repeat.until = at < rows.size() ? std::min(rows[at].step, nextTap) : nextTap;
    return at - first;
}

std::string keysText(const std::vector<int>& keys) {
    std::string text;
    for (int key : keys) text += " " + keyName(key);
    return text;
}

Stop stopNamed(const std::string& word) {
    if (word == "end") return Stop::EndMenu;
    if (word == "death") return Stop::Death;
    if (word == "limit") return Stop::StepLimit;
    return Stop::None;
}

}  // namespace

const char* stopName(Stop stop) {
    switch (stop) {
        case Stop::EndMenu:
            return "end";
        case Stop::Death:
            return "death";
        case Stop::StepLimit:
            return "limit";
        case Stop::None:
            break;
    }
    return "running";
}

const std::vector<int>& Script::keysAt(int step) const {
    static const std::vector<int> none;
    const std::vector<int>* held = &none;
    for (const Row& row : rows) {
        if (row.step > step) break;
        held = &row.keys;
    }
    return *held;
}

int keyCode(const std::string& name) {
    for (int slot = 0; slot < Settings::kKeySlotCount; ++slot)
        if (name == kBindingNames[slot]) return Settings::kDefaultKeys[slot];
    if (name == "start") return kVkReturn;
    if (name == "back") return kVkEscape;
    if (name.size() == 1) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    }
    return 0;
}

std::string keyName(int code) {
    for (int slot = 0; slot < Settings::kKeySlotCount; ++slot)
        if (Settings::kDefaultKeys[slot] == code) return kBindingNames[slot];
    if (code == kVkReturn) return "start";
    if (code == kVkEscape) return "back";
    if (code >= 'A' && code <= 'Z') return std::string(1, static_cast<char>(code - 'A' + 'a'));
    if (code >= '0' && code <= '9') return std::string(1, static_cast<char>(code));
    return std::to_string(code);
}

bool parseScript(const std::string& text, Script& script, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    // The until of a repeat just read, -1 after any other row: the next row starts there or later.
    int repeatUntil = -1;
    std::vector<Hold> holds;
    // A row starting at `step` comes after the rows before it; where a repeat's until falls short
    // of it, the repeat's keys go at the until.
    auto placeRow = [&](int step) {
        if (step < repeatUntil)
            return fail("this row starts before the repeat above ends at " + std::to_string(repeatUntil));
        if (!script.rows.empty() && step <= script.rows.back().step)
            return fail("rows must come in rising step order");
        if (repeatUntil >= 0 && step > repeatUntil) script.rows.push_back(Row{repeatUntil, {}});
        repeatUntil = -1;
        return true;
    };
    while (std::getline(lines, line)) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;

        int value = 0;
        if (w[0] == "level") {
            if (w.size() != 2 || !isLevelName(w[1]))
                return fail("level takes one name, level000 .. level999");
            script.level = w[1];
        } else if (w[0] == "limit") {
            if (w.size() != 2 || !readCount(w[1], value) || value < 1)
                return fail("limit takes a step count");
            script.stepLimit = value;
        } else if (w[0] == "weapon") {
            if (w.size() != 2 || !readCount(w[1], value)) return fail("weapon takes a weapon id");
            script.weapon = value;
        } else if (w[0] == "end") {
            if (w.size() < 2) return fail("end takes menu ids");
            for (size_t i = 1; i < w.size(); ++i) {
                if (!readCount(w[i], value)) return fail("not a menu id: " + w[i]);
                script.endMenus.push_back(value);
            }
        } else if (w[0] == "deaths") {
            if (w.size() != 2 || !readCount(w[1], value)) return fail("deaths takes a count");
            script.deaths = value;
        } else if (w[0] == "expect") {
            Stop stop = w.size() == 4 ? stopNamed(w[1]) : Stop::None;
            int low = 0;
            int high = 0;
            if (stop == Stop::None || !readCount(w[2], low) || !readCount(w[3], high) || high < low)
                return fail("expect takes end, death or limit and a step range");
            script.hasExpectation = true;
            script.expectedStop = stop;
            script.expectedMinSteps = low;
            script.expectedMaxSteps = high;
        } else if (w[0] == "from") {
            Repeat repeat;
            std::string what;
            if (!readRepeat(w, repeat, what)) return fail(what);
            if (!placeRow(repeat.from)) return false;
            for (const Row& row : repeat.rows()) script.rows.push_back(row);
            repeatUntil = repeat.until;
        } else if (w[0] == "hold") {
            Hold hold;
            std::string what;
            if (!readHold(w, hold, what)) return fail(what);
            if (!holds.empty() && hold.from < holds.back().until)
                return fail("this hold starts before the hold above ends at " +
                            std::to_string(holds.back().until));
            holds.push_back(hold);
        } else if (readCount(w[0], value)) {
            if (!placeRow(value)) return false;
            Row row;
            row.step = value;
            for (size_t i = 1; i < w.size(); ++i) {
                const int code = keyCode(w[i]);
                if (code == 0) return fail("not a key: " + w[i]);
                row.keys.push_back(code);
            }
            script.rows.push_back(row);
        } else {
            return fail("not a statement: " + w[0]);
        }
    }
    if (repeatUntil >= 0) script.rows.push_back(Row{repeatUntil, {}});
    if (!holds.empty()) script.rows = withHolds(script.rows, holds);
    return true;
}

bool loadScript(const std::string& path, Script& script, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const size_t slash = path.find_last_of('/');
    std::string stem = slash == std::string::npos ? path : path.substr(slash + 1);
    stem = stem.substr(0, stem.find('.'));
    script.level = stem;
    if (!parseScript(text.str(), script, error)) {
        error = path + ": " + error;
        return false;
    }
    if (!isLevelName(script.level)) {
        error = path + ": no level (a level line, or a file named after the level)";
        return false;
    }
    return true;
}

std::string formatRows(const std::vector<Row>& rows) {
    std::string text;
    for (size_t at = 0; at < rows.size();) {
        Repeat repeat;
        if (const size_t taken = findRepeat(rows, at, repeat)) {
            text += "from " + std::to_string(repeat.from);
            if (!repeat.hold.empty()) text += " hold" + keysText(repeat.hold);
            text += " every " + std::to_string(repeat.period) + " tap" + keysText(repeat.tap) + " " +
                    std::to_string(repeat.tapSteps) + " until " + std::to_string(repeat.until) + "\n";
            at += taken;
            // The keys would go at the until: the hold goes on to the next row.
            const bool nextLater = at == rows.size() || rows[at].step > repeat.until;
            if (nextLater && !repeat.hold.empty())
                text += std::to_string(repeat.until) + keysText(repeat.hold) + "\n";
            continue;
        }
        text += std::to_string(rows[at].step) + keysText(rows[at].keys) + "\n";
        ++at;
    }
    return text;
}

}  // namespace Playthrough
