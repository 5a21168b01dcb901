#pragma once
// The tokenizer of every text data format: a whole file in memory, read as words and numbers separated
// by white space (exactly the bytes 32 and 9..13, so CRLF files read like LF files). There are no
// comments, quotes or escapes: "SpawnEnemy{" and "}" are words like any other.
//
// Numbers: an optional leading '-', then digits; floats also take decimal points, where a second or later
// point is consumed and changes nothing. There is no exponent. Anything else ends the number unread.
//
// End of data: eof is set only by a read that starts at or past the end of the data, so after the last
// character has been consumed one more read is needed before isEof() turns true.
//
// The caller owns a reader made by open() or fromText() and deletes it.

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace Quorvan {

struct TextReader {
    int pos = 0;             // index of the next byte to read
    std::vector<char> data;  // the file's bytes, not terminated
    int size = 0;            // number of bytes in data
    bool eof = false;        // a read started at or past the end

    // Longest word the std::string form of readWord keeps; the rest of a longer word is skipped.
    static constexpr std::size_t kMaxWordLength = 1024;

    // Reads the whole file from its start and closes it; null for a null file.
    static TextReader* open(std::FILE* file);
    static TextReader* fromText(std::string text);

    float readFloat();
    int readInt();  // saturates at the int range
    // Fills buffer with the next word, terminated, cut to capacity - 1 bytes; the rest of a longer word
    // is consumed so the token stream stays in step. At the end of the data the word is empty.
    void readWord(char* buffer, std::size_t capacity);
    void readWord(std::string& word);

    // Skips white space; true when a token follows. Sets nothing at the end of the data, so a format can
    // ask before a read instead of taking the 0 or empty word of a read that found only white space.
    bool hasToken();
    // Reads an int as readInt does when a number starts at the next token (a digit, or '-' and a digit);
    // false, reading nothing, otherwise, so a list whose length comes from the file stops at a word.
    bool readNumber(int& value);
    // The std::string readWord when a token follows; false, reading nothing, at the end of the data.
    bool readToken(std::string& word);

    // One read chosen by the format's second character: "%f" float, "%d" int, "%s" word (into a char
    // buffer of the given capacity), "%c" one raw byte; any other format reads nothing. Returns 1 without
    // reading when the reader is null or at eof; otherwise 1 when the data is used up after the read, else 0.
    static int scan(TextReader* reader, const char* format, void* destination, std::size_t capacity = 0);
    // True for a null reader.
    static bool isEof(const TextReader* reader);

  private:
    void startRead();  // sets eof at the end of the data, else skips white space
};

}  // namespace Quorvan
