#pragma once
// Small reading helpers shared by the level's text formats (tile sets, layouts, events). They sit on
// the engine's TextReader and add the one thing its reads do not tell: whether a token was there at all.
// A read that finds only trailing white space yields 0 or the empty word without setting eof, so the
// readers here ask hasToken() first and never take such a phantom value for data.

#include <cstddef>
#include <string>

#include "engine/core/TextReader.h"

namespace levelText {

// Words of the level formats fit a 200-byte buffer; a longer word is cut there and its rest consumed,
// so the token stream stays in step.
constexpr std::size_t kWordBuffer = 200;

// The next word, or false at the end of the data. The word ends at a NUL byte as the buffer does, so a
// word that starts with one reads as the empty word.
inline bool readWord(Quorvan::TextReader& reader, std::string& word) {
    word.clear();
    if (!reader.hasToken()) return false;
    char buffer[kWordBuffer];
    reader.readWord(buffer, sizeof buffer);
    word = buffer;
    return true;
}

// A number read by the tokenizer's rules; false (value untouched) at the end of the data. A word that is
// no number reads as 0 and stays unread, as the tokenizer does.
inline bool readFloat(Quorvan::TextReader& reader, float& value) {
    if (!reader.hasToken()) return false;
    value = reader.readFloat();
    return true;
}
inline bool readInt(Quorvan::TextReader& reader, int& value) {
    if (!reader.hasToken()) return false;
    value = reader.readInt();
    return true;
}

// Like readInt, but false also when the token is no number at all: lists whose length comes from the
// file stop there instead of counting zeros that consume nothing.
inline bool readListInt(Quorvan::TextReader& reader, int& value) {
    return reader.readNumber(value);
}

}  // namespace levelText
