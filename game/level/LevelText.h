#pragma once
// Small reading helpers shared by the level's text formats (tile sets, layouts, events). They sit on
// the engine's TextReader and add the one thing its reads do not tell: whether a token was there at all.
// A read that finds only trailing white space yields 0 or the empty word without setting eof, so the
// readers here ask hasToken() first and never take such a phantom value for data.

#include <cstddef>
#include <string>

#include "engine/core/TextReader.h"

namespace levelText {

// Skips white space; true when a token follows, false at the end of the data.
inline bool hasToken(Quorvan::TextReader& reader) {
    while (reader.pos < reader.size) {
        char c = reader.data[reader.pos];
        if (c != ' ' && (c < 9 || c > 13)) return true;
        ++reader.pos;
    }
    return false;
}

// Words of the level formats fit a 200-byte buffer; a longer word is cut there and its rest consumed,
// so the token stream stays in step.
constexpr std::size_t kWordBuffer = 200;

// The next word, or false at the end of the data.
inline bool readWord(Quorvan::TextReader& reader, std::string& word) {
    word.clear();
    if (!hasToken(reader)) return false;
    char buffer[kWordBuffer];
    reader.readWord(buffer, sizeof buffer);
    word = buffer;
    return true;
}

// A number read by the tokenizer's rules; false (value untouched) at the end of the data. A word that is
// no number reads as 0 and stays unread, as the tokenizer does.
inline bool readFloat(Quorvan::TextReader& reader, float& value) {
    if (!hasToken(reader)) return false;
    value = reader.readFloat();
    return true;
}
inline bool readInt(Quorvan::TextReader& reader, int& value) {
    if (!hasToken(reader)) return false;
    value = reader.readInt();
    return true;
}

// Like readInt, but false also when the token is no number at all: lists whose length comes from the
// file stop there instead of counting zeros that consume nothing.
inline bool readListInt(Quorvan::TextReader& reader, int& value) {
    if (!hasToken(reader)) return false;
    int start = reader.pos;
    int read = reader.readInt();
    if (reader.pos == start) return false;
    value = read;
    return true;
}

}  // namespace levelText
