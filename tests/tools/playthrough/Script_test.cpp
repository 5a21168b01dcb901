// The script format and its faults; its repeat rows and holds: the keys they hold step by step and
// the same keys as the plain rows they stand for; and the writer that turns rows back into repeat
// rows, read back to the same keys for every level's script and for rows drawn at random.
#include "tools/playthrough/Script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using Playthrough::Row;
using Playthrough::Script;
using Playthrough::Stop;

// The order inside each set matters, because vectors compare element by element. The expected
// lists put held keys before tapped ones, and tapped keys in the order the row writes them, so
// "hold right ... tap jump fire" must give 39, 90, 88.
const std::vector<int> kNone, kRight{39}, kLeft{37}, kFire{88}, kRightFire{39, 88}, kRightJump{39, 90},
    kRightJumpFire{39, 90, 88}, kUpRight{38, 39}, kUpRightFire{38, 39, 88};

// A failed parse is reported with its text but does not end the test: the function returns a
// value, and gtest's ASSERT macros need a void function. The caller then goes on with whatever the
// parser left in the script.
Script parsed(const std::string& text) {
    Script script;
    std::string error;
    EXPECT_TRUE(Playthrough::parseScript(text, script, error)) << error << "\n" << text;
    return script;
}

// The first step up to `last` at which the two hold other keys, or -1.
int firstDifference(const Script& a, const Script& b, int last) {
    // The bound is inclusive, and keys in another order count as a difference too.
    for (int step = 0; step <= last; ++step)
        if (a.keysAt(step) != b.keysAt(step)) return step;
    return -1;
}

TEST(PlaythroughScript, ReadsRowsKeysAndStatementsAndNamesTheLineOfAFault) {
    Script s;
    std::string error;
    // Blank lines, whole-line comments and comments behind a statement are all accepted here. In
    // "9 right fire F 7" only the leading number is a step; the 7 at the end is a key.
    ASSERT_TRUE(
        Playthrough::parseScript("# a comment\n\nlevel level004\nlimit 900  # fifteen seconds\n"
                                 "end 11 2\nexpect death 10 20\ndeaths 2\n0\n5 left jump\n9 right fire F 7\n"
                                 "12 up down start back\n",
                                 s, error))
        << error;
    EXPECT_EQ(s.level, "level004");
    EXPECT_EQ(s.stepLimit, 900);
    EXPECT_EQ(s.endMenus, (std::vector<int>{11, 2}));
    EXPECT_TRUE(s.hasExpectation);
    EXPECT_EQ(s.expectedStop, Stop::Death);
    EXPECT_EQ(s.expectedMinSteps, 10);
    EXPECT_EQ(s.expectedMaxSteps, 20);
    EXPECT_EQ(s.deaths, 2);
    EXPECT_EQ(Script().deaths, 0);
    // An assertion, as the lines below index up to rows[3] and would read past the end of a
    // shorter list.
    ASSERT_EQ(s.rows.size(), 4u);
    // The default bindings, start and back as the pad reads them, letters and digits as themselves.
    EXPECT_EQ(s.rows[1].keys, (std::vector<int>{37, 90}));
    EXPECT_EQ(s.rows[2].keys, (std::vector<int>{39, 88, 'F', '7'}));
    EXPECT_EQ(s.rows[3].keys, (std::vector<int>{38, 40, 13, 27}));
    // A row holds from its own step up to the step before the next row. Step 4 still belongs to
    // the empty row at 0, steps 5 to 8 to the second row, and the last row has no end, so step
    // 1000 still gives its keys.
    EXPECT_TRUE(s.keysAt(4).empty());
    EXPECT_EQ(s.keysAt(5), s.rows[1].keys);
    EXPECT_EQ(s.keysAt(8), s.rows[1].keys);
    EXPECT_EQ(s.keysAt(1000), s.rows[3].keys);
    // A script with no rows answers with no keys.
    EXPECT_TRUE(Script().keysAt(0).empty());

    struct Case {
        const char* text;
        const char* error;
    };
    // The cases below keep only raw pointers into this string, so it must stay alive and unchanged
    // until the loop over them is done.
    const std::string shape =
        "line 1: a repeat reads: from STEP [hold KEYS] every STEPS tap KEYS STEPS until STEP";
    const char* const holdShape = "line 1: a hold reads: hold KEYS from STEP until STEP";
    const Case faults[] = {
        {"0\n3 left\n3 right\n", "line 3: rows must come in rising step order"},
        {"0 jmup\n", "line 1: not a key: jmup"},
        {"\nlevel 4\n", "line 2: level takes one name, level000 .. level999"},
        {"limit 0\n", "line 1: limit takes a step count"},
        {"limit -5\n", "line 1: limit takes a step count"},
        {"end\n", "line 1: end takes menu ids"},
        {"end eight\n", "line 1: not a menu id: eight"},
        {"expect end 40 30\n", "line 1: expect takes end, death or limit and a step range"},
        {"expect win 1 2\n", "line 1: expect takes end, death or limit and a step range"},
        {"expect end 1\n", "line 1: expect takes end, death or limit and a step range"},
        {"press left\n", "line 1: not a statement: press"},
        {"deaths\n", "line 1: deaths takes a count"},
        {"deaths -1\n", "line 1: deaths takes a count"},
        {"from 0 every 4 tap fire 4 until 20\n", "line 1: a tap must be shorter than its period"},
        {"from 0 every 4 tap fire 5 until 20\n", "line 1: a tap must be shorter than its period"},
        {"from 20 every 4 tap fire 2 until 20\n", "line 1: a repeat's until must come after its from"},
        {"from 20 every 4 tap fire 2 until 10\n", "line 1: a repeat's until must come after its from"},
        {"from 0 every 4 tap fire 2 until 216001\n", "line 1: a repeat runs 216000 steps at the most"},
        {"from 0 every 4 tap fire 2 until 20\n10 right\n",
         "line 2: this row starts before the repeat above ends at 20"},
        {"from 0 every 4 tap fire 2 until 20\nfrom 16 every 4 tap fire 2 until 40\n",
         "line 2: this row starts before the repeat above ends at 20"},
        {"10 right\nfrom 5 every 4 tap fire 2 until 20\n", "line 2: rows must come in rising step order"},
        {"from 0 hold rihgt every 4 tap fire 2 until 20\n", "line 1: not a key: rihgt"},
        {"from 0 every 4 tap fier 2 until 20\n", "line 1: not a key: fier"},
        {"from 0 hold fire every 4 tap fire 2 until 20\n", "line 1: a tapped key is held already: fire"},
        {"from 0 every 4 tap fire until 20\n", shape.c_str()},
        {"from 0 every 4 tap 2 until 20\n", shape.c_str()},
        {"from 0 tap fire 2 until 20\n", shape.c_str()},
        {"from 0 every 4 tap fire 2\n", shape.c_str()},
        {"from 0 every 4 tap fire 0 until 20\n", shape.c_str()},
        {"from 0 every 4 tap fire 2 until 20 right\n", shape.c_str()},
        {"from every 4 tap fire 2 until 20\n", shape.c_str()},
        {"hold up from 10 until 10\n", "line 1: a hold's until must come after its from"},
        {"hold upp from 10 until 20\n", "line 1: not a key: upp"},
        {"hold up from 0 until 20\nhold down from 19 until 30\n",
         "line 2: this hold starts before the hold above ends at 20"},
        {"hold from 10 until 20\n", holdShape},
        {"hold up 10 until 20\n", holdShape},
        {"hold up from 10 to 20\n", holdShape},
        {"hold up from 10 until 20 30\n", holdShape},
    };
    // Each case gets a fresh script and message, so nothing parsed from one text can affect the
    // next.
    for (const Case& c : faults) {
        Script broken;
        std::string why;
        EXPECT_FALSE(Playthrough::parseScript(c.text, broken, why)) << c.text;
        EXPECT_EQ(why, c.error) << c.text;
    }
}

TEST(RepeatRow, HoldsItsKeysBetweenTapsAndLetsGoAtItsUntilUnderAnyHold) {
    struct Probe {
        int step;
        std::vector<int> keys;
    };
    struct Case {
        const char* text;
        std::vector<Probe> probes;
    };
    // The probes sit on both sides of each change. In the first case taps start at 30, 50 .. 190
    // and last 2 steps; the next would start at 210, past the until of 205, where the following
    // row takes over at once. In the third, the tap from 20 would last through 24 but ends at 22.
    // In the fourth, the repeat replaces the row at 0, so right is gone at step 10. The tap at 22
    // and 23 outlives the hold, which lets go at 23 and leaves fire alone.
    const Case cases[] = {
        {"0 left\nfrom 30 hold right every 20 tap fire 2 until 205\n205 right jump\n",
         {{29, kLeft},
          {30, kRightFire},
          {31, kRightFire},
          {32, kRight},
          {49, kRight},
          {50, kRightFire},
          {51, kRightFire},
          {52, kRight},
          {190, kRightFire},
          {191, kRightFire},
          {192, kRight},
          {204, kRight},
          {205, kRightJump}}},
        // No hold: nothing between the taps; the last row of the script: nothing from its until on.
        {"from 10 every 4 tap fire 1 until 20\n",
         {{9, kNone},
          {10, kFire},
          {11, kNone},
          {14, kFire},
          {18, kFire},
          {19, kNone},
          {20, kNone},
          {900, kNone}}},
        // Two keys tapped, the last tap cut short by the until, the next row later.
        {"from 0 hold right every 10 tap jump fire 5 until 22\n30 left\n",
         {{0, kRightJumpFire},
          {4, kRightJumpFire},
          {5, kRight},
          {20, kRightJumpFire},
          {21, kRightJumpFire},
          {22, kNone},
          {29, kNone},
          {30, kLeft}}},
        // A hold on top of the rows: its keys first, then the rows' others.
        {"0 right\nfrom 10 every 4 tap fire 2 until 30\nhold up right from 12 until 23\n",
         {{9, kRight},
          {10, kFire},
          {11, kFire},
          {12, kUpRight},
          {13, kUpRight},
          {14, kUpRightFire},
          {16, kUpRight},
          {18, kUpRightFire},
          {22, kUpRightFire},
          {23, kFire},
          {24, kNone}}},
    };
    for (const Case& c : cases) {
        const Script script = parsed(c.text);
        for (const Probe& p : c.probes)
            EXPECT_EQ(script.keysAt(p.step), p.keys) << c.text << "step " << p.step;
    }
}

TEST(RepeatRow, HoldsTheSameKeysAtEveryStepAsThePlainRowsItStandsFor) {
    struct Case {
        const char* repeat;
        const char* plain;
    };
    // A plain row with a step and no keys lets everything go. In the last case taps start at 36,
    // 48, 60 and 72 and end 6 steps later. The hold begins inside the second tap and ends inside
    // the third, so the plain rows need extra changes at 50 and 62. The until at 84 needs no row,
    // as nothing has been held since 78.
    const Case cases[] = {
        {"0\nfrom 30 hold right every 20 tap fire 2 until 110\n110 right jump\n",
         "0\n30 right fire\n32 right\n50 right fire\n52 right\n70 right fire\n72 right\n90 right fire\n"
         "92 right\n110 right jump\n"},
        {"0 right\nfrom 600 every 4 tap fire 2 until 612\n",
         "0 right\n600 fire\n602\n604 fire\n606\n608 fire\n610\n"},
        {"from 0 every 3 tap fire 2 until 7\n", "0 fire\n2\n3 fire\n5\n6 fire\n7\n"},
        {"from 5 hold down every 2 tap fire 1 until 10\n12 up\n",
         "5 down fire\n6 down\n7 down fire\n8 down\n"
         "9 down fire\n10\n12 up\n"},
        // Steering held over a repeat that fires all the way.
        {"from 36 every 12 tap fire 6 until 84\nhold up from 50 until 62\n",
         "36 fire\n42\n48 fire\n50 up fire\n54 up\n60 up fire\n62 fire\n66\n72 fire\n78\n"},
    };
    // Step 700 lies beyond the last until in the table, 612, so the steps after each repeat has
    // let go are compared as well.
    for (const Case& c : cases)
        EXPECT_EQ(firstDifference(parsed(c.repeat), parsed(c.plain), 700), -1) << c.repeat;
}

TEST(FormatRows, WritesThreeLikeTapsOrMoreAsARepeatRow) {
    struct Case {
        std::vector<Row> rows;
        const char* text;
    };
    // Two like taps stay plain rows; the third makes a repeat. Its until is one period after its
    // last tap, unless a row comes sooner: taps at 30, 50 and 70 give 90, while a row at 9 cuts
    // the tap from 8 short and gives 9.
    const Case cases[] = {
        {{{30, kRightFire},
          {32, kRight},
          {50, kRightFire},
          {52, kRight},
          {70, kRightFire},
          {72, kRight},
          {90, kRightJump}},
         "from 30 hold right every 20 tap fire 2 until 90\n90 right jump\n"},
        {{{0, kFire}, {2, kNone}, {4, kFire}, {6, kNone}}, "0 fire\n2\n4 fire\n6\n"},
        // The hold goes on past the last tap: a row holds it on from the until.
        {{{0, kRightFire},
          {1, kRight},
          {4, kRightFire},
          {5, kRight},
          {8, kRightFire},
          {9, kRight},
          {40, kLeft}},
         "from 0 hold right every 4 tap fire 1 until 12\n12 right\n40 left\n"},
        // The next row cuts the last tap short.
        {{{0, kFire}, {2, kNone}, {4, kFire}, {6, kNone}, {8, kFire}, {9, kLeft}},
         "from 0 every 4 tap fire 2 until 9\n9 left\n"},
        // A tap held on longer is none of the repeat's.
        {{{0, kFire}, {1, kNone}, {4, kFire}, {5, kNone}, {8, kFire}, {9, kNone}, {12, kFire}, {20, kNone}},
         "from 0 every 4 tap fire 1 until 12\n12 fire\n20\n"},
        // Nothing held between the taps: the until lets go, as the rows did.
        {{{0, kFire}, {1, kNone}, {4, kFire}, {5, kNone}, {8, kFire}, {9, kNone}, {30, kLeft}},
         "from 0 every 4 tap fire 1 until 12\n30 left\n"},
    };
    // The exact text is compared here, so a different but equivalent way of writing the rows fails
    // too.
    for (const Case& c : cases) EXPECT_EQ(Playthrough::formatRows(c.rows), c.text);
}

// What formatRows writes reads back to the same keys at every step: the rows of every level's
// script, and rows drawn at random: single rows and bursts of taps whose last one may be held on
// or cut short by the next row.
TEST(FormatRows, ReadsBackToTheSameKeysAtEveryStep) {
    std::vector<Script> scripts;
    const std::string folder = std::string(QV_SOURCE_DIR) + "/tests/playthrough";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".script") continue;
        Script script;
        std::string error;
        ASSERT_TRUE(Playthrough::loadScript(entry.path().string(), script, error)) << error;
        scripts.push_back(script);
    }
    // Without this check a folder with no scripts would go unnoticed, since the drawn scripts
    // added below would still give the last loop work.
    ASSERT_GT(scripts.size(), 1u);
    // The fixed seed draws the same scripts on each run, so a failure can be repeated.
    std::mt19937 random(7);
    // Gives 0 to n - 1; n must be above zero.
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const std::vector<std::vector<int>> sets{kNone, kRight, kFire, kRightFire, kRightJump, kLeft};
    // None of these contains fire, so adding fire for a tap never doubles a key.
    const std::vector<std::vector<int>> holds{kNone, kRight, kRightJump};
    for (int n = 0; n < 300; ++n) {
        Script script;
        std::vector<Row>& rows = script.rows;
        int step = below(3);
        for (int piece = 0; piece < 12; ++piece) {
            if (below(3) == 0) {
                rows.push_back(Row{step, sets[static_cast<size_t>(below(6))]});
                // At least one step on, which keeps the rows in rising order.
                step += 1 + below(5);
                continue;
            }
            const std::vector<int>& hold = holds[static_cast<size_t>(below(3))];
            std::vector<int> tapped = hold;
            tapped.push_back(kFire[0]);
            // The period is 2 to 6 and the tap 1 to period - 1 steps, so each release falls before
            // the next tap.
            const int period = 2 + below(5);
            const int tapSteps = 1 + below(period - 1);
            // Bursts have 1 to 5 taps, which covers both those too short for a repeat and those
            // long enough.
            for (int taps = 1 + below(5); taps > 0; --taps, step += period) {
                rows.push_back(Row{step, tapped});
                rows.push_back(Row{step + tapSteps, hold});
            }
            // Dropping the last release leaves the final tap held until the next row.
            if (below(2) == 0) rows.pop_back();
            // Counted from the last row written, not from the end of the period. With period 4,
            // tap 2 and a last tap at 8, the next piece starts at 11 to 18, or at 9 to 16 if the
            // release was dropped; a start at 9 cuts that tap short.
            step = rows.back().step + 1 + below(2 * period);
        }
        scripts.push_back(script);
    }
    for (const Script& script : scripts) {
        const std::string text = Playthrough::formatRows(script.rows);
        // The 50 extra steps check what stays held after the last row. An empty list has no back()
        // to read, so it is compared at step 0 alone.
        const int last = script.rows.empty() ? 0 : script.rows.back().step + 50;
        EXPECT_EQ(firstDifference(script, parsed(text), last), -1) << script.level << "\n" << text;
    }
}

}  // namespace
