#pragma once
// A table's row run as its own test: its name made fit for the test's. A readable name gives each
// run of letters and digits a capital ("on a ladder's top" is "OnALaddersTop") and keeps an
// underscore between two runs of digits ("1/60 s" is "1_60S"); a random run at a window shape is
// named by its seed.
#include <cctype>
#include <string>

namespace testkit {

inline std::string rowName(const std::string& readable) {
    std::string name;
    bool inWord = false;
    bool brokenAfterDigit = false;
    for (const char c : readable) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) == 0) {
            if (c == '\'') continue;  // "ladder's" is one word
            brokenAfterDigit =
                brokenAfterDigit || (inWord && std::isdigit(static_cast<unsigned char>(name.back())));
            inWord = false;
            continue;
        }
        if (!inWord && brokenAfterDigit && std::isdigit(u) != 0) name += '_';
        name += inWord ? c : static_cast<char>(std::toupper(u));
        inWord = true;
        brokenAfterDigit = false;
    }
    return name;
}

// A row of a random run at a window shape, by its seed: "16x9_seed3".
inline std::string seedAtShapeName(const char* shape, unsigned seed) {
    return std::string(shape) + "_seed" + std::to_string(seed);
}

}  // namespace testkit
