#pragma once
// A table's row run as its own test: its readable name made fit for the test's name. Each run of
// letters and digits starts with a capital ("on a ladder's top" is "OnALaddersTop"); two runs of
// digits keep an underscore between them ("1/60 s" is "1_60S").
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

}  // namespace testkit
