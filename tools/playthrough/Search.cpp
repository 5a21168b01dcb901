#include "tools/playthrough/Search.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <sstream>

#include "engine/scene/Unit.h"
#include "game/base/Settings.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/shell/Game.h"
#include "game/world/Thingy.h"
#include "game/world/World.h"
#include "platform/Platform.h"
#include "tools/playthrough/HeadlessEngine.h"

namespace Playthrough {
namespace {

namespace fs = std::filesystem;

// Watches the objects of one type: once seen on the screen, each must stay on it while it lives, up
// to its fall once the health it had runs out.
class ViewWatch {
  public:
    explicit ViewWatch(int typeId) : typeId_(typeId) {}

    // False when a watched object that was seen is now off the screen while it still fights.
    bool check(Game& game) {
        if (typeId_ < 0 || !game.world || !game.session || !game.session->gameCamera) return true;
        const GameCamera& camera = *game.session->gameCamera;
        for (int g = 0; g < game.world->groupCount; ++g) {
            for (const Thingy* t : game.world->groups[g]) {
                if (!t || t->typeId != typeId_ || t->dead || !t->unit) continue;
                auto seen = std::find_if(seen_.begin(), seen_.end(),
                                         [t](const Seen& s) { return s.serial == t->serial; });
                const bool onScreen = camera.screenDistance(t->unit->position + t->boxOffset) <= 1.0f;
                if (seen == seen_.end()) {
                    if (onScreen) seen_.push_back(Seen{t->serial, t->health > 0.0f});
                    continue;
                }
                // Struck down, its wreck may sink or fall out of the view.
                if (seen->hadHealth && t->health <= 0.0f) continue;
                seen->hadHealth = seen->hadHealth || t->health > 0.0f;
                if (!onScreen) return false;
            }
        }
        return true;
    }

  private:
    struct Seen {
        std::uint64_t serial;
        bool hadHealth;  // it has had health since it was first seen
    };
    int typeId_;
    std::vector<Seen> seen_;
};

float playerHealth(Game& game) {
    std::vector<Thingy*> players;
    if (game.world) game.world->collectGroup(ThingyGroup::Players, players);
    float sum = 0.0f;
    for (const Thingy* p : players)
        if (!p->dead) sum += p->health;
    return sum;
}

float enemyHealth(Game& game) {
    std::vector<Thingy*> enemies;
    if (game.world) game.world->collectGroup(ThingyGroup::Enemies, enemies);
    float sum = 0.0f;
    for (const Thingy* e : enemies)
        if (!e->dead) sum += std::max(e->health, 0.0f);
    return sum;
}

// What a candidate came to, sent by its process through a pipe.
struct Outcome {
    int failed = 0;  // died, or a watched object left the screen
    int won = 0;     // stopped at an end menu
    int wonAt = 0;   // the step it stopped in
    float enemies = 0.0f;
    float player = 0.0f;
};

constexpr float kPlayerWeight = 20.0f;  // a point of the player's health against the enemies' health

double score(const Outcome& o) {
    if (o.failed) return -std::numeric_limits<double>::infinity();
    if (o.won) return 1e9 - o.wonAt;
    return -o.enemies + kPlayerWeight * o.player;
}

bool lost(const Result& r) {
    return r.deaths > 0 || r.stop == Stop::Death || r.stop == Stop::StepLimit;
}
bool won(const Result& r) {
    return r.stop == Stop::EndMenu && r.deaths == 0;
}

// The rows of the pattern played from `start` for `steps` steps, merged where the keys stay.
void appendPattern(std::vector<Row>& rows, const Pattern& pattern, int start, int steps) {
    for (int i = 0; i < steps; ++i) {
        const std::vector<int>& keys = pattern.keysAt(i);
        if (!rows.empty() && rows.back().keys == keys) continue;
        rows.push_back(Row{start + i, keys});
    }
}

// One process per candidate: plays the chunk's pattern and the follow-up, and reports.
struct Candidate {
    size_t first = 0;   // the chunk's pattern
    size_t second = 0;  // the follow-up's
    pid_t pid = -1;
    int fd = -1;
    Outcome outcome;
};

class Searcher {
  public:
    // A choice made: the patterns that survived its chunk, best first; the first is the one taken.
    struct Choice {
        std::vector<size_t> ranked;
    };

    Searcher(const Script& script, const SearchOptions& options)
        : script_(script), options_(options), patterns_(options.patterns) {
        if (patterns_.empty()) patterns_ = defaultPatterns();
        for (const Row& row : script_.rows) {
            if (row.step < options_.from) prefix_.push_back(row);
            if (row.step >= options_.to) suffix_.push_back(row);
        }
        documents_ = fs::temp_directory_path() / ("qv-search-" + std::to_string(::getpid()));
    }

    SearchResult run() {
        SearchResult out;
        if (options_.from < 0 || options_.to <= options_.from || options_.chunk < 1 ||
            options_.lookahead < 0) {
            out.error = "the window needs 0 <= from < to and a chunk of at least one step";
            return out;
        }
        std::vector<Choice> choices;
        bool rebuild = true;
        while (true) {
            const int at = options_.from + static_cast<int>(choices.size()) * options_.chunk;
            if (rebuild) {
                startRun(choices);
                rebuild = false;
                if (!run_ || lost(run_->result())) {
                    out.error = "the script's rows before the window do not reach it";
                    return finish(out);
                }
            }
            if (won(run_->result())) break;
            if (at >= options_.to) {
                // The window is spent: the script's own rows decide.
                run_->replaceRows(rowsWith(chosenRows(choices), true));
                bool inView = true;
                while (inView && run_->step()) inView = watch_->check(run_->game());
                if (won(run_->result()) && inView) break;
                if (!backtrack(choices, out)) return finish(out);
                rebuild = true;
                continue;
            }
            const int steps = std::min(options_.chunk, options_.to - at);
            std::vector<size_t> ranked = rank(steps, out);
            if (ranked.empty()) {
                if (!backtrack(choices, out)) return finish(out);
                rebuild = true;
                continue;
            }
            choices.push_back(Choice{ranked});
            // The run takes the best pattern's chunk itself.
            run_->replaceRows(rowsWith(chosenRows(choices), false));
            bool ok = true;
            for (int i = 0; i < steps && ok; ++i) {
                run_->step();
                ok = watch_->check(run_->game()) && !lost(run_->result());
                if (run_->result().stop != Stop::None) break;
            }
            if (options_.verbose)
                std::fprintf(stderr, "step %d: %s (%zu of %zu survive; then enemies %.1f, player %.1f)\n", at,
                             patterns_[ranked.front()].text.c_str(), ranked.size(), patterns_.size(),
                             static_cast<double>(best_.enemies), static_cast<double>(best_.player));
            if (!ok) {
                // Cannot happen for a candidate that survived the same steps; kept as a guard.
                if (!backtrack(choices, out)) return finish(out);
                rebuild = true;
            }
        }
        run_.reset();
        engine_.reset();
        // The keys after the win are idle: the rows end at the first chunk from which letting go of
        // every key still wins (winning from a cut on is taken to hold for every later cut).
        const std::vector<Row> all = chosenRows(choices);
        size_t lo = 0, hi = choices.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            Result r;
            if (replayWins(cutAt(all, mid), r))
                hi = mid;
            else
                lo = mid + 1;
        }
        out.rows = cutAt(all, hi);
        out.script = script_;
        out.script.rows = rowsWith(out.rows, true);
        // The whole script played afresh with the found rows, as a test will play it.
        out.found = replayWins(out.rows, out.result);
        if (!out.found) out.error = "the found rows do not win when played afresh: " + out.result.describe();
        return out;
    }

  private:
    // The window's rows before its chunk `count`, then no key from there.
    std::vector<Row> cutAt(const std::vector<Row>& rows, size_t count) const {
        const int cut = options_.from + static_cast<int>(count) * options_.chunk;
        std::vector<Row> out;
        for (const Row& row : rows)
            if (row.step < cut) out.push_back(row);
        if (cut < options_.to && (out.empty() || !out.back().keys.empty())) out.push_back(Row{cut, {}});
        return out;
    }

    // The script with these window rows played from its start in a fresh engine: won, and the
    // watched objects kept in view.
    bool replayWins(const std::vector<Row>& window, Result& result) {
        HeadlessEngine engine(documents_);
        Script s = script_;
        s.rows = rowsWith(window, true);
        Run replay(s);
        ViewWatch watch(options_.inView);
        bool inView = true;
        while (replay.step()) inView = inView && watch.check(replay.game());
        inView = inView && watch.check(replay.game());
        result = replay.result();
        return won(result) && inView;
    }

    // The window's rows of the choices' best patterns, chunk after chunk.
    std::vector<Row> chosenRows(const std::vector<Choice>& choices) const {
        std::vector<Row> rows;
        for (size_t i = 0; i < choices.size(); ++i) {
            const int start = options_.from + static_cast<int>(i) * options_.chunk;
            appendPattern(rows, patterns_[choices[i].ranked.front()], start,
                          std::min(options_.chunk, options_.to - start));
        }
        return rows;
    }

    // The prefix, the window's rows and, when asked, the script's own rows after the window.
    std::vector<Row> rowsWith(const std::vector<Row>& window, bool withSuffix) const {
        std::vector<Row> rows = prefix_;
        rows.insert(rows.end(), window.begin(), window.end());
        if (withSuffix) {
            // The window's last row holds until the suffix's first; without one, the keys go.
            if (suffix_.empty() || suffix_.front().step > options_.to) rows.push_back(Row{options_.to, {}});
            rows.insert(rows.end(), suffix_.begin(), suffix_.end());
        }
        return rows;
    }

    // A fresh engine and run played through the choices' chunks.
    void startRun(const std::vector<Choice>& choices) {
        run_.reset();
        engine_.reset();
        engine_ = std::make_unique<HeadlessEngine>(documents_);
        Script s = script_;
        s.rows = rowsWith(chosenRows(choices), false);
        const size_t count = choices.size();
        run_ = std::make_unique<Run>(s);
        watch_ = std::make_unique<ViewWatch>(options_.inView);
        bool inView = true;
        const int target = std::min(options_.from + static_cast<int>(count) * options_.chunk, options_.to);
        while (inView && run_->result().steps < target && run_->step()) inView = watch_->check(run_->game());
        if (!inView) run_.reset();
    }

    // Goes back one choice to its next best pattern; false when there is nothing left to try.
    bool backtrack(std::vector<Choice>& choices, SearchResult& out) {
        while (!choices.empty()) {
            if (++out.backtracks > options_.maxBacktracks) {
                out.error = "gave up after " + std::to_string(options_.maxBacktracks) + " steps back";
                return false;
            }
            auto& ranked = choices.back().ranked;
            ranked.erase(ranked.begin());
            if (!ranked.empty()) return true;
            choices.pop_back();
        }
        out.error = "no pattern survives the window's first chunk";
        return false;
    }

    // The patterns that survive this chunk and some follow-up, best first.
    std::vector<size_t> rank(int steps, SearchResult& out) {
        bestScore_ = -std::numeric_limits<double>::infinity();
        std::vector<Candidate> all;
        for (size_t a = 0; a < patterns_.size(); ++a)
            for (size_t b = 0; b < patterns_.size(); ++b) {
                Candidate c;
                c.first = a;
                c.second = b;
                all.push_back(c);
            }
        std::fflush(nullptr);
        size_t next = 0, running = 0, done = 0;
        std::vector<Candidate*> live;
        while (done < all.size()) {
            while (running < static_cast<size_t>(std::max(1, options_.workers)) && next < all.size()) {
                if (!launch(all[next], steps)) {
                    all[next].outcome.failed = 1;
                    ++done;
                } else {
                    live.push_back(&all[next]);
                    ++running;
                }
                ++next;
                ++out.candidates;
            }
            if (live.empty()) continue;
            // Collect the first one to finish.
            int status = 0;
            const pid_t pid = ::waitpid(-1, &status, 0);
            if (pid < 0) {
                if (errno == EINTR) continue;
                break;
            }
            auto it =
                std::find_if(live.begin(), live.end(), [pid](const Candidate* c) { return c->pid == pid; });
            if (it == live.end()) continue;
            Candidate& c = **it;
            Outcome o;
            const ssize_t n = ::read(c.fd, &o, sizeof(o));
            ::close(c.fd);
            if (n != static_cast<ssize_t>(sizeof(o)) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                o.failed = 1;
            c.outcome = o;
            live.erase(it);
            --running;
            ++done;
        }
        std::vector<double> best(patterns_.size(), -std::numeric_limits<double>::infinity());
        for (const Candidate& c : all) {
            if (score(c.outcome) <= best[c.first]) continue;
            best[c.first] = score(c.outcome);
            if (best[c.first] > bestScore_) {
                bestScore_ = best[c.first];
                best_ = c.outcome;
            }
        }
        std::vector<size_t> order;
        for (size_t i = 0; i < patterns_.size(); ++i)
            if (best[i] > -std::numeric_limits<double>::infinity()) order.push_back(i);
        std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return best[x] > best[y]; });
        return order;
    }

    bool launch(Candidate& c, int steps) {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        const pid_t pid = ::fork();
        if (pid < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            return false;
        }
        if (pid == 0) {
            ::close(fds[0]);
            const Outcome o = play(c, steps);
            const ssize_t n = ::write(fds[1], &o, sizeof(o));
            ::_exit(n == static_cast<ssize_t>(sizeof(o)) ? 0 : 1);
        }
        ::close(fds[1]);
        c.pid = pid;
        c.fd = fds[0];
        return true;
    }

    // In the child: the chunk's pattern, then the follow-up, on the run as the choice found it.
    Outcome play(const Candidate& c, int steps) {
        // A child of its own documents, should the level's end save the settings.
        const fs::path documents = documents_.string() + "-" + std::to_string(::getpid());
        std::error_code ec;
        fs::create_directories(documents, ec);
        Platform::setDocumentsFolderOverride(documents.string());
        const int at = run_->result().steps;
        std::vector<Row> rows;
        appendPattern(rows, patterns_[c.first], at, steps);
        appendPattern(rows, patterns_[c.second], at + steps, options_.lookahead);
        run_->replaceRows(rows);
        Outcome o;
        for (int i = 0; i < steps + options_.lookahead; ++i) {
            const bool more = run_->step();
            const Result& r = run_->result();
            if (!watch_->check(run_->game()) || lost(r)) {
                o.failed = 1;
                break;
            }
            if (won(r)) {
                o.won = 1;
                o.wonAt = r.steps;
                break;
            }
            if (!more) break;
        }
        o.enemies = enemyHealth(run_->game());
        o.player = playerHealth(run_->game());
        fs::remove_all(documents, ec);
        return o;
    }

    SearchResult& finish(SearchResult& out) {
        run_.reset();
        engine_.reset();
        return out;
    }

    Script script_;
    SearchOptions options_;
    std::vector<Pattern> patterns_;
    std::vector<Row> prefix_, suffix_;
    fs::path documents_;
    std::unique_ptr<HeadlessEngine> engine_;
    std::unique_ptr<Run> run_;
    std::unique_ptr<ViewWatch> watch_;
    double bestScore_ = 0.0;
    Outcome best_;  // the best candidate's outcome of the last choice
};

}  // namespace

bool parsePattern(const std::string& text, Pattern& pattern, std::string& error) {
    pattern = Pattern{};
    pattern.text = text;
    std::istringstream words(text);
    std::vector<int> keys;
    bool pending = false;
    for (std::string word; words >> word;) {
        std::string name = word;
        int count = -1;
        if (const size_t colon = word.find(':'); colon != std::string::npos) {
            name = word.substr(0, colon);
            const std::string digits = word.substr(colon + 1);
            if (digits.empty() || digits.size() > 4 ||
                !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
                (count = std::atoi(digits.c_str())) < 1) {
                error = "\"" + word + "\": a phase's step count is a number from 1";
                return false;
            }
        }
        if (!name.empty() && name != "-") {
            const int code = keyCode(name);
            if (code == 0) {
                error = "\"" + name + "\" is no key name";
                return false;
            }
            if (std::find(keys.begin(), keys.end(), code) == keys.end()) keys.push_back(code);
        }
        pending = true;
        if (count > 0) {
            for (int i = 0; i < count; ++i) pattern.keys.push_back(keys);
            keys.clear();
            pending = false;
        }
    }
    if (pending) pattern.keys.push_back(keys);
    if (pattern.keys.empty()) {
        error = "a pattern needs at least one phase";
        return false;
    }
    return true;
}

std::vector<Pattern> defaultPatterns() {
    static const char* const kTexts[] = {
        "fire:2 -:2",            // stand and shoot
        "right fire:2 right:2",  // run right shooting
        "left fire:2 left:2",    // run left shooting
        "jump fire:2 jump:2",    // jump (held: higher) shooting
        "right jump fire:2 right jump:2",
        "left jump fire:2 left jump:2",
        "down fire:2 down:2",  // crouch and shoot low
        "right:1",             // run away right
        "left:1",              // run away left
        "-:1",                 // wait
    };
    std::vector<Pattern> out;
    for (const char* text : kTexts) {
        Pattern p;
        std::string error;
        if (parsePattern(text, p, error)) out.push_back(p);
    }
    return out;
}

SearchResult searchFight(const Script& script, const SearchOptions& options) {
    return Searcher(script, options).run();
}

}  // namespace Playthrough
