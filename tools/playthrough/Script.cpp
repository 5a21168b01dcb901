#include "tools/playthrough/Script.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "game/shell/Settings.h"

namespace Playthrough {
namespace {

constexpr int kVkReturn = 13;
constexpr int kVkEscape = 27;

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
    static const char* const kBindingNames[Settings::kKeySlotCount] = {"up",    "down", "left",
                                                                       "right", "jump", "fire"};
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

bool parseScript(const std::string& text, Script& script, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        return false;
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
        } else if (readCount(w[0], value)) {
            if (!script.rows.empty() && value <= script.rows.back().step)
                return fail("rows must come in rising step order");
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

}  // namespace Playthrough
