/*
 * Feeds short texts to TextReader and checks both what each read returns and where it leaves the
 * position. The helpers build a reader over a string and fetch the following word, so a test can
 * tell how much a number read consumed. Two styles of use are covered: direct reads on the object,
 * and the static scan and isEof calls, which also accept a null reader. They share the reader's
 * pos and eof, so the order of reads within a test matters.
 */
#include "engine/core/TextReader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace Quorvan {
namespace {

// fromText hands back a raw pointer that the caller must free, so it is wrapped at once.
std::unique_ptr<TextReader> readerOf(const std::string& text) {
    return std::unique_ptr<TextReader>(TextReader::fromText(text));
}

// At the end of the data this gives an empty string, which is how the tables below express that a
// number read left nothing behind.
std::string nextWord(TextReader& reader) {
    std::string word;
    reader.readWord(word);
    return word;
}

TEST(TextReaderNumbers, FloatRules) {
    struct Case {
        const char* text;
        float value;
        const char* rest;  // the next word after the number
    };
    // In "1.2.3" the second point is skipped while the digits go on as decimals, giving 1.23. In
    // "1e5" there is no exponent form: the read stops at 1 and leaves "e5".
    const Case cases[] = {
        {"-.5", -0.5f, ""},
        {"1.2.3", 1.23f, ""},
        {"3.", 3.0f, ""},
        {"-", 0.0f, ""},
        {"007", 7.0f, ""},
        {" \r\n\t42", 42.0f, ""},
        {"\v\f-12.75 x", -12.75f, "x"},
        {"1e5", 1.0f, "e5"},
        {"12abc", 12.0f, "abc"},
        {"word", 0.0f, "word"},  // no digits: nothing consumed
        {"-x", 0.0f, "x"},       // only the leading minus is consumed
        {"0.001", 0.001f, ""},
        {"--1", 0.0f, "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto reader = readerOf(c.text);
        EXPECT_FLOAT_EQ(c.value, reader->readFloat());
        EXPECT_EQ(c.rest, nextWord(*reader));
    }
    // A long digit run becomes infinity rather than anything undefined, and is consumed whole.
    auto reader = readerOf(std::string(60, '9') + " 5");
    // Sixty nines exceed the float range. Reading 5 next proves that the digits past the overflow
    // were consumed too and don't turn up as a second number.
    EXPECT_EQ(std::numeric_limits<float>::infinity(), reader->readFloat());
    EXPECT_EQ(5.0f, reader->readFloat());
}

TEST(TextReaderNumbers, IntRulesAndSaturation) {
    struct Case {
        const char* text;
        int value;
        const char* rest;
    };
    // One past either limit must saturate, not wrap: 2147483648 gives INT_MAX. The "next" cases
    // check that the surplus digits are still consumed after the value has stopped growing.
    const Case cases[] = {
        {"2.5", 2, ".5"},
        {"-17", -17, ""},
        {"007", 7, ""},
        {"\t\r\n 42", 42, ""},
        {"-", 0, ""},
        {"x1", 0, "x1"},
        {"2147483647", INT_MAX, ""},
        {"-2147483648", INT_MIN, ""},
        {"2147483648", INT_MAX, ""},
        {"99999999999999999999999999 next", INT_MAX, "next"},
        {"-99999999999999999999999999 next", INT_MIN, "next"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto reader = readerOf(c.text);
        EXPECT_EQ(c.value, reader->readInt());
        EXPECT_EQ(c.rest, nextWord(*reader));
    }
    // The integer read stops at the point without taking it, so ".5" is left and the float read
    // turns it into 0.5.
    auto reader = readerOf("2.5");
    reader->readInt();
    EXPECT_FLOAT_EQ(0.5f, reader->readFloat());
}

TEST(TextReaderWords, WordsAreAnyRunOfNonSpace) {
    auto reader = readerOf("SpawnEnemy{\r\n\ttype 12 }\f\vend");
    const char* expected[] = {"SpawnEnemy{", "type", "12", "}", "end", ""};
    for (const char* word : expected) {
        char buffer[32];
        reader->readWord(buffer, sizeof buffer);
        EXPECT_STREQ(word, buffer);
    }
}

// A word longer than its destination loses its tail for good: the rest is consumed, so the next
// read starts at the next word and not in the middle of this one.
TEST(TextReaderWords, OverlongWordsAreCutAndConsumed) {
    auto reader = readerOf("abcdefghijkl next x");
    char buffer[10];
    std::memset(buffer, '#', sizeof buffer);
    reader->readWord(buffer, 8);  // the caller's capacity is 8 of the 10 bytes
    EXPECT_STREQ("abcdefg", buffer);
    // The fill character survives just past the stated capacity, so the terminator went to index 7
    // at the latest.
    EXPECT_EQ('#', buffer[8]);
    reader->readWord(buffer, 8);
    EXPECT_STREQ("next", buffer);
    char one[1] = {'#'};
    reader->readWord(one, 1);  // room for the terminator only
    EXPECT_EQ(0, one[0]);
    // The "x" did not fit beside the terminator but was consumed all the same, which brings the
    // position to the end.
    EXPECT_EQ(reader->size, reader->pos);

    // The std::string overload has no caller capacity; kMaxWordLength bounds it instead, and the
    // surplus is dropped in the same way.
    std::string longWord(5000, 'w');
    auto longReader = readerOf(longWord + " after");
    EXPECT_EQ(std::string(TextReader::kMaxWordLength, 'w'), nextWord(*longReader));
    EXPECT_EQ("after", nextWord(*longReader));
}

TEST(TextReaderEof, FinalTokenWithAndWithoutNewline) {
    int value = -1;
    auto bare = readerOf("7 42");
    // scan answers 0 while data remains after the read and 1 once the read has reached the end. A
    // 1 can therefore come with a good value, as with 42 below, so a loop must use the value
    // before it stops.
    EXPECT_EQ(0, TextReader::scan(bare.get(), "%d", &value));
    EXPECT_EQ(7, value);
    EXPECT_EQ(1, TextReader::scan(bare.get(), "%d", &value));  // the last token ends the data
    EXPECT_EQ(42, value);
    EXPECT_FALSE(TextReader::isEof(bare.get()));
    EXPECT_EQ(1, TextReader::scan(bare.get(), "%d", &value));  // starts at the end: sets eof
    EXPECT_TRUE(TextReader::isEof(bare.get()));

    auto lined = readerOf("7 42\n");
    TextReader::scan(lined.get(), "%d", &value);
    EXPECT_EQ(0, TextReader::scan(lined.get(), "%d", &value));
    EXPECT_EQ(42, value);
    // The newline was still unread, so this read did not start at the end. It skips the newline,
    // finds no digit and stores 0, yet eof stays false until another read begins at the end.
    EXPECT_EQ(1, TextReader::scan(lined.get(), "%d", &value));  // consumes the newline, reads 0
    EXPECT_EQ(0, value);
    EXPECT_FALSE(TextReader::isEof(lined.get()));
    char word[8] = "x";
    EXPECT_EQ(1, TextReader::scan(lined.get(), "%s", word, sizeof word));
    EXPECT_TRUE(TextReader::isEof(lined.get()));
    EXPECT_STREQ("", word);
    // At eof scan reads nothing.
    value = 99;
    // Once eof is set the destination is left alone, unlike the read that sets it, which stores 0
    // or an empty word.
    EXPECT_EQ(1, TextReader::scan(lined.get(), "%d", &value));
    EXPECT_EQ(99, value);
}

TEST(TextReaderEof, EmptyDataSetsEofOnEveryRead) {
    auto reader = readerOf("");
    float f = 5;
    EXPECT_EQ(1, TextReader::scan(reader.get(), "%f", &f));
    EXPECT_EQ(0.0f, f);
    EXPECT_TRUE(TextReader::isEof(reader.get()));
    // The unary plus turns each lambda into a plain function pointer. Without it each would have
    // its own type and the list could not be deduced.
    const auto reads = {
        +[](TextReader& r) { r.readFloat(); },
        +[](TextReader& r) { r.readInt(); },
        +[](TextReader& r) { nextWord(r); },
        +[](TextReader& r) {
            char c;
            TextReader::scan(&r, "%c", &c);
        },
    };
    for (auto read : reads) {
        auto fresh = readerOf("");
        read(*fresh);
        EXPECT_TRUE(fresh->eof);
        EXPECT_EQ(0, fresh->pos);
    }
}

// The reads that first ask whether a token is there: at trailing white space they read nothing and
// leave eof alone; a number read stops at a word without consuming it.
TEST(TextReaderTokens, AskedReadsTakeNothingThatIsNotThere) {
    auto reader = readerOf("  key 12 -3 - x -y 7 \n\t ");
    std::string word;
    int value = 99;
    EXPECT_TRUE(reader->readToken(word));
    EXPECT_EQ("key", word);
    EXPECT_TRUE(reader->readNumber(value));
    EXPECT_EQ(12, value);
    EXPECT_TRUE(reader->readNumber(value));
    EXPECT_EQ(-3, value);
    // readNumber looks ahead before it takes anything, so even a lone minus stays for readToken.
    // readInt differs: it consumes the minus of "-x".
    for (const char* notANumber : {"-", "x", "-y"}) {
        EXPECT_FALSE(reader->readNumber(value)) << notANumber;
        EXPECT_EQ(-3, value);
        EXPECT_TRUE(reader->readToken(word));
        EXPECT_EQ(notANumber, word);
    }
    EXPECT_TRUE(reader->hasToken());
    EXPECT_TRUE(reader->readNumber(value));
    EXPECT_EQ(7, value);
    EXPECT_FALSE(reader->hasToken());
    EXPECT_FALSE(reader->readNumber(value));
    EXPECT_FALSE(reader->readToken(word));
    EXPECT_EQ("-y", word);
    // The trailing white space has been skipped, so the position is at the end, but asking for a
    // missing token does not count as reading past it.
    EXPECT_EQ(reader->size, reader->pos);
    EXPECT_FALSE(reader->eof);
}

TEST(TextReaderScan, FormatsAndNullReader) {
    // A null reader acts like one at its end, so a loop that runs until isEof stops at once.
    EXPECT_EQ(1, TextReader::scan(nullptr, "%d", nullptr));
    EXPECT_TRUE(TextReader::isEof(nullptr));

    auto reader = readerOf("ab -2.5 17 name rest");
    char c = 0;
    EXPECT_EQ(0, TextReader::scan(reader.get(), "%c", &c));
    EXPECT_EQ('a', c);
    EXPECT_EQ(0, TextReader::scan(reader.get(), "%c", &c));
    EXPECT_EQ('b', c);
    EXPECT_EQ(0, TextReader::scan(reader.get(), "%c", &c));
    EXPECT_EQ(' ', c);  // raw: white space is not skipped
    float f = 0;
    EXPECT_EQ(0, TextReader::scan(reader.get(), "%f", &f));
    EXPECT_EQ(-2.5f, f);
    int before = reader->pos;
    EXPECT_EQ(0, TextReader::scan(reader.get(), "%x", &f));  // unknown: reads nothing
    EXPECT_EQ(0, TextReader::scan(reader.get(), "", &f));
    EXPECT_EQ(0, TextReader::scan(reader.get(), nullptr, &f));
    EXPECT_EQ(before, reader->pos);
    int i = 0;
    EXPECT_EQ(0, TextReader::scan(reader.get(), "%d", &i));
    EXPECT_EQ(17, i);
    char word[3] = "##";
    // Capacity 3 holds two letters and the terminator. The remaining "me" is consumed, so the next
    // call meets "rest".
    EXPECT_EQ(0, TextReader::scan(reader.get(), "%s", word, sizeof word));
    EXPECT_STREQ("na", word);
    EXPECT_EQ(1, TextReader::scan(reader.get(), "%s", word, 0));  // no room: consumed, nothing written
    EXPECT_STREQ("na", word);
    EXPECT_FALSE(TextReader::isEof(reader.get()));
}

TEST(TextReaderFiles, CrlfReadsLikeLf) {
    auto lf = readerOf("material stone\n  shader 3\n  tint 0.5 1\n}\n");
    auto crlf = readerOf("material stone\r\n  shader 3\r\n  tint 0.5 1\r\n}\r\n");
    for (int i = 0; i < 8; ++i) {
        char a[16], b[16];
        int ra = TextReader::scan(lf.get(), "%s", a, sizeof a);
        int rb = TextReader::scan(crlf.get(), "%s", b, sizeof b);
        EXPECT_STREQ(a, b);
        // The return values must agree as well, because callers see the end of the data through
        // them.
        EXPECT_EQ(ra, rb) << i;
    }
}

TEST(TextReaderFiles, OpenReadsTheWholeFileFromItsStartAndClosesIt) {
    EXPECT_EQ(nullptr, TextReader::open(nullptr));

    std::FILE* file = std::tmpfile();
    ASSERT_NE(nullptr, file);
    std::string text = "level 3\r\nsize 1.5";        // no final newline
    text += std::string(70000, ' ') + "tail";        // more than one read chunk
    // open has to go back to the start itself, since the file is handed over positioned after the
    // last byte written.
    std::fwrite(text.data(), 1, text.size(), file);  // the position is now at the end
    std::unique_ptr<TextReader> reader(TextReader::open(file));
    ASSERT_NE(nullptr, reader);
    // The size counts the carriage return too: bytes are kept as they are in the file, and line
    // ends are dealt with while reading.
    EXPECT_EQ(static_cast<int>(text.size()), reader->size);
    EXPECT_EQ("level", nextWord(*reader));
    EXPECT_EQ(3, reader->readInt());
    EXPECT_EQ("size", nextWord(*reader));
    EXPECT_FLOAT_EQ(1.5f, reader->readFloat());
    char word[8];
    EXPECT_EQ(1, TextReader::scan(reader.get(), "%s", word, sizeof word));
    EXPECT_STREQ("tail", word);

    std::FILE* empty = std::tmpfile();
    ASSERT_NE(nullptr, empty);
    std::unique_ptr<TextReader> emptyReader(TextReader::open(empty));
    ASSERT_NE(nullptr, emptyReader);
    EXPECT_EQ(0, emptyReader->size);
    EXPECT_EQ(1, TextReader::scan(emptyReader.get(), "%d", nullptr));
    EXPECT_TRUE(TextReader::isEof(emptyReader.get()));
}

}  // namespace
}  // namespace Quorvan
