// The ".effect" reader. A block is read in turns: each turn takes the current word, drops a
// trailing "{" (so "Emitter{" and "Emitter {" both open a block, and a lone "{" becomes an empty
// word that matches nothing), ends the block on a word ending in "}", and otherwise tests the word
// against the block's keywords in table order; a keyword reads its arguments, and the next word
// becomes the current one. Blocks nest three deep at most (Effect, ParticleSet, Emitter or
// Affector), so no file can make the reader recurse further.
#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Managers.h"
#include "engine/core/TextReader.h"
#include "engine/effects/EffectDef.h"
#include "engine/sound/SoundManager.h"

namespace Quorvan {
namespace {

// Fills one EffectDef in a single forward pass: the read methods run readBlock() with a lambda
// that knows that block's keywords, and a nested block consumes its own closing word, so the outer
// block carries on with the word after it. Both references must outlive the reader, which lasts
// for one readEffectDef() call.
class EffectReader {
  public:
    EffectReader(TextReader& reader, EffectDef& def) : reader_(reader), def_(def) {}

    // The opening word is not checked: with "Effect {" the turns see "Effect", then an empty word,
    // neither of which is a keyword here, and the first "ParticleSet" is the first to act.
    void readEffect(std::string first) {
        readBlock(std::move(first), [this](const std::string& word) {
            if (word == "ParticleSet") {
                def_.particleSets.emplace_back();
                // The reference stays valid during the nested read, which appends only to the
                // set's own emitters and affectors, never to particleSets.
                readParticleSet(def_.particleSets.back());
            } else if (word == "Sound") {
                std::string name;
                reader_.readWord(name);
                def_.sounds.push_back(gManagers->soundManager->getSound(name));
            }
        });
    }

  private:
    // Runs one block from its current word to its end; handle applies one keyword turn.
    template <typename Handle>
    void readBlock(std::string word, Handle handle) {
        // eof turns true only on a read that starts at the end, so a last word with nothing after
        // it still gets its turn.
        while (!reader_.eof) {
            if (!word.empty() && word.back() == '{') word.pop_back();
            // A brace glued to a number works too: in "radius 5}" the number stops at the brace,
            // and the next word read is "}".
            if (!word.empty() && word.back() == '}') return;
            handle(word);
            if (reader_.eof) return;
            reader_.readWord(word);
        }
    }

    std::string nextWord() {
        std::string word;
        reader_.readWord(word);
        return word;
    }
    // Yields 0 where no number follows and leaves that word unread: "alpha 1 }" gives alphaMin 1
    // and alphaMax 0, and the brace still ends the block.
    float number() { return reader_.readFloat(); }

    void readParticleSet(ParticleSetDef& set) {
        readBlock(nextWord(), [&](const std::string& word) {
            if (word == "Emitter") {
                set.emitters.emplace_back();
                readEmitter(set.emitters.back());
            } else if (word == "Affector") {
                set.affectors.emplace_back();
                readAffector(set.affectors.back());
            } else if (word == "texture") {
                set.texture = nextWord();
            } else if (word == "shader") {
                set.shader = nextWord();
            } else if (word == "material") {
                set.material = nextWord();
            } else if (word == "blend_mode") {
                set.blendMode = reader_.readInt();
            } else if (word == "num_particles") {
                // The pool is allocated at this size for every running system, hence the bounds:
                // -5 becomes 0, 250000 becomes 100000.
                set.numParticles = std::clamp(reader_.readInt(), 0, kMaxParticlesPerSet);
            } else if (word == "size") {
                // Both minimums come before both maximums: "size 1 2 3 4" gives x from 1 to 3 and
                // y from 2 to 4.
                set.sizeMinX = number();
                set.sizeMinY = number();
                set.sizeMaxX = number();
                set.sizeMaxY = number();
            } else if (word == "pivot") {
                set.pivot.x = number();
                set.pivot.y = number();
                set.pivot.z = number();
            } else if (word == "color") {
                for (float& c : set.colourMin) c = number();
                for (float& c : set.colourMax) c = number();
            } else if (word == "alpha") {
                set.alphaMin = number();
                set.alphaMax = number();
            } else if (word == "speed_aligned") {
                // Any value but 1 turns alignment off; without the line it stays on.
                set.speedAligned = reader_.readInt() == 1;
            } else if (word == "rot_speed") {
                set.rotSpeedMin = number();
                set.rotSpeedMax = number();
            }
        });
    }

    void readEmitter(EmitterDef& emitter) {
        readBlock(nextWord(), [&](const std::string& word) {
            if (word == "spawn_rate") {
                emitter.spawnRate = number();
            } else if (word == "init_spawn") {
                emitter.initSpawn = reader_.readInt();
            } else if (word == "speed") {
                emitter.speedMin = number();
                emitter.speedMax = number();
            } else if (word == "dir") {
                emitter.dir.x = number();
                emitter.dir.y = number();
                emitter.dir.z = number();
            } else if (word == "spread") {
                emitter.spread = number();
            } else if (word == "offset") {
                emitter.offset.x = number();
                emitter.offset.y = number();
                emitter.offset.z = number();
            } else if (word == "radius") {
                emitter.radius = number();
            }
        });
    }

    void readAffector(AffectorDef& affector) {
        // count has to match the parameters the affector's operation reads. An affector keeps one
        // type, so a second type keyword in the block replaces the first and overwrites only the
        // parameters it reads itself.
        auto params = [&](int type, int count) {
            affector.type = type;
            for (int i = 0; i < count; ++i) affector.params[i] = number();
        };
        readBlock(nextWord(), [&](const std::string& word) {
            if (word == "start_time") {
                affector.startTime = number();
            } else if (word == "end_time") {
                affector.endTime = number();
            } else if (word == "lin_alpha") {
                params(kAffectorLinAlpha, 1);
            } else if (word == "lin_size") {
                params(kAffectorLinSize, 2);
            } else if (word == "lin_color") {
                params(kAffectorLinColour, 3);
            } else if (word == "lin_force") {
                params(kAffectorLinForce, 3);
            } else if (word == "lin_speed_change") {
                params(kAffectorLinSpeedChange, 1);
            } else if (word == "collision") {
                affector.type = kAffectorCollision;
            }
        });
    }

    TextReader& reader_;
    EffectDef& def_;
};

}  // namespace

void readEffectDef(TextReader& reader, EffectDef& def) {
    std::string first;
    // readBlock() works on a word already read, so the first is fetched here. An empty file sets
    // eof in this read, the loop never runs, and the definition stays empty.
    reader.readWord(first);
    EffectReader(reader, def).readEffect(std::move(first));
}

}  // namespace Quorvan
