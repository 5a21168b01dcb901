/*
 * Parses white-space separated text from a memory buffer through one forward cursor, pos. Input is
 * loaded whole by open or fromText, after which each read skips leading white space and consumes
 * one token, or a single raw character in one case of scan. The eof flag is raised only when a
 * read begins with the cursor already at the end, so taking the last token does not raise it.
 */
#include "engine/core/TextReader.h"

#include <climits>

namespace Quorvan {
namespace {

bool isSpace(char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// Takes over the file: it is closed here once read, and the caller owns the returned reader. A
// null file gives null.
TextReader* TextReader::open(std::FILE* file) {
    if (!file) return nullptr;
    auto* reader = new TextReader();
    // Only the bytes actually read count: the size from seeking is a hint, and the file is read from its
    // start whatever position it was handed over at.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        long length = std::ftell(file);
        if (length > 0 && length < INT_MAX) reader->data.reserve(static_cast<std::size_t>(length));
    }
    std::fseek(file, 0, SEEK_SET);
    char chunk[65536];
    std::size_t got;
    // Stopping one chunk short of INT_MAX keeps the total below INT_MAX, so size and pos fit an
    // int.
    while (reader->data.size() < static_cast<std::size_t>(INT_MAX) - sizeof chunk &&
           (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        reader->data.insert(reader->data.end(), chunk, chunk + got);
    std::fclose(file);
    reader->size = static_cast<int>(reader->data.size());
    return reader;
}

TextReader* TextReader::fromText(std::string text) {
    if (text.size() >= static_cast<std::size_t>(INT_MAX)) text.resize(INT_MAX - 1);
    auto* reader = new TextReader();
    reader->data.assign(text.begin(), text.end());
    reader->size = static_cast<int>(reader->data.size());
    return reader;
}

void TextReader::startRead() {
    // Tested before the skip, so a read that finds only trailing white space leaves eof unset; the
    // next one sets it.
    if (pos >= size) eof = true;
    while (pos < size && isSpace(data[pos])) ++pos;
}

// Without digits the result is 0. "-12.5" builds 12, then adds 5 * 0.1 and applies the sign.
// Exponents are not understood: "1e5" gives 1 and leaves the cursor on the "e".
float TextReader::readFloat() {
    startRead();
    float sign = 1;
    if (pos < size && data[pos] == '-') {
        sign = -1;
        ++pos;
    }
    float value = 0;
    float place = 1.0f;
    bool fraction = false;
    for (; pos < size && (isDigit(data[pos]) || data[pos] == '.'); ++pos) {
        char c = data[pos];
        if (c == '.') {
            fraction = true;
        } else if (!fraction) {
            value = value * 10 + static_cast<float>(c - '0');
        } else {
            place = static_cast<float>(place * 0.1);
            value = value + static_cast<float>(c - '0') * place;
        }
    }
    return sign * value;
}

int TextReader::readInt() {
    startRead();
    bool negative = false;
    if (pos < size && data[pos] == '-') {
        negative = true;
        ++pos;
    }
    // Wide and saturating, so a long digit run cannot overflow; the whole run is still consumed.
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    // The limit is one above INT_MAX so that "-2147483648" comes out exact; the positive side is
    // clamped on return.
    long long value = 0;
    for (; pos < size && isDigit(data[pos]); ++pos) {
        value = value * 10 + (data[pos] - '0');
        if (value > kLimit) value = kLimit;
    }
    if (negative) return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// Capacity counts the terminator: with 4, "walking" stores "wal" and the rest is consumed.
// Capacity 0 writes nothing, so the buffer may then be null.
void TextReader::readWord(char* buffer, std::size_t capacity) {
    startRead();
    std::size_t length = 0;
    for (; pos < size && !isSpace(data[pos]); ++pos)
        if (length + 1 < capacity) buffer[length++] = data[pos];
    if (capacity > 0) buffer[length] = 0;
}

void TextReader::readWord(std::string& word) {
    startRead();
    word.clear();
    for (; pos < size && !isSpace(data[pos]); ++pos)
        if (word.size() < kMaxWordLength) word.push_back(data[pos]);
}

bool TextReader::hasToken() {
    while (pos < size && isSpace(data[pos])) ++pos;
    return pos < size;
}

// On false the word stays unread, so readToken can still take it. "12abc" succeeds with 12 and
// leaves "abc".
bool TextReader::readNumber(int& value) {
    if (!hasToken()) return false;
    int digit = data[pos] == '-' ? pos + 1 : pos;
    if (digit >= size || !isDigit(data[digit])) return false;
    value = readInt();
    return true;
}

bool TextReader::readToken(std::string& word) {
    if (!hasToken()) return false;
    readWord(word);
    return true;
}

// Only the format's second character counts, and a null destination discards the value. The result
// is 1 once the cursor is at the end, even when a value was just read: on "7" the first call
// stores 7 and returns 1.
int TextReader::scan(TextReader* reader, const char* format, void* destination, std::size_t capacity) {
    if (!reader || reader->eof) return 1;
    char kind = format && format[0] ? format[1] : '\0';
    switch (kind) {
        case 'f': {
            float value = reader->readFloat();
            if (destination) *static_cast<float*>(destination) = value;
            break;
        }
        case 'd': {
            int value = reader->readInt();
            if (destination) *static_cast<int*>(destination) = value;
            break;
        }
        case 's':
            reader->readWord(static_cast<char*>(destination), destination ? capacity : 0);
            break;
        case 'c':
            if (reader->pos >= reader->size) {
                reader->eof = true;
            } else {
                if (destination) *static_cast<char*>(destination) = reader->data[reader->pos];
                ++reader->pos;
            }
            break;
        default:
            break;
    }
    return reader->pos >= reader->size ? 1 : 0;
}

bool TextReader::isEof(const TextReader* reader) {
    return !reader || reader->eof;
}

}  // namespace Quorvan
