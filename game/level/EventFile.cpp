/*
 * Fills an EventBlock from the text that follows its block word. readEventFields() picks the
 * layout by the block's name and makes one FieldReader call per field, in the order the fields
 * stand in the file. The reader remembers the first failed read and skips the later ones, so no
 * call needs its own check and one ok() at the end covers them.
 */
#include "game/level/EventFile.h"

#include <string>

#include "game/level/LevelText.h"

namespace {

using Quorvan::TextReader;
using Quorvan::Vec3;

// Reads the fields of one block in order; every read stops for good once the data is used up.
class FieldReader {
  public:
    explicit FieldReader(TextReader& reader) : reader_(reader) {}

    bool ok() const { return ok_; }

    void keyword() {
        std::string ignored;
        word(ignored);
    }
    void word(std::string& out) {
        if (ok_ && !levelText::readWord(reader_, out)) ok_ = false;
    }
    void number(float& out) {
        if (ok_ && !levelText::readFloat(reader_, out)) ok_ = false;
    }
    void number(int& out) {
        if (ok_ && !levelText::readInt(reader_, out)) ok_ = false;
    }

    // keyword x y z
    void point3(Vec3& out) {
        keyword();
        number(out.x);
        number(out.y);
        number(out.z);
    }
    // keyword x y (z keeps its value)
    void point2(Vec3& out) {
        // Leaving z alone matters for the boxes: they keep the -1000 to 1000 depth that EventBlock
        // gives them.
        keyword();
        number(out.x);
        number(out.y);
    }
    // The type of the block member picks the number() overload: an int member is read with
    // readInt, a float member with readFloat. Changing a member's type therefore changes how its
    // text is parsed.
    template <typename T>
    void field(T& out) {
        keyword();
        number(out);
    }

  private:
    // The caller's own reader is advanced, so parseBlock() goes on with the body lines right after
    // the last field.
    TextReader& reader_;
    bool ok_ = true;
};

void readSpawnHead(FieldReader& in, EventBlock& block) {
    in.point3(block.position);
    in.keyword();
    // Zeros give the identity rotation if the data ends before the angle, since eventRotation() is
    // called in any case.
    float angle = 0, ax = 0, ay = 0, az = 0;
    in.number(angle);
    in.number(ax);
    in.number(ay);
    in.number(az);
    block.rotation = eventRotation(angle, ax, ay, az);
    in.keyword();
    in.word(block.meshName);
}

}  // namespace

bool readEventFields(TextReader& reader, EventBlock& block) {
    FieldReader in(reader);
    switch (eventFieldsOf(block.name)) {
        case EventFields::SpawnPlayer:
            readSpawnHead(in, block);
            break;
        case EventFields::Spawn:
            readSpawnHead(in, block);
            in.field(block.typeId);
            break;
        case EventFields::RepeatedSpawn:
            readSpawnHead(in, block);
            in.field(block.typeId);
            in.point2(block.spread);
            in.field(block.spawnType);
            in.field(block.interval);
            break;
        case EventFields::Box:
            in.point2(block.boxMin);
            in.point2(block.boxMax);
            break;
        case EventFields::Field:
            in.point2(block.boxMin);
            in.point2(block.boxMax);
            in.field(block.direction);
            break;
        case EventFields::CameraBounds:
            in.point2(block.boxMin);
            in.point2(block.boxMax);
            in.field(block.instant);
            break;
        case EventFields::CameraEdge:
            in.point2(block.boxMin);
            in.point2(block.boxMax);
            in.field(block.side);
            break;
        case EventFields::Position:
            in.point3(block.position);
            break;
        case EventFields::Counter:
            in.point3(block.position);
            in.field(block.numTriggers);
            break;
        case EventFields::Delay:
            in.point3(block.position);
            in.field(block.time);
            break;
        case EventFields::OpenMenu:
            in.point3(block.position);
            in.field(block.menuId);
            break;
        case EventFields::Music:
            in.point3(block.position);
            // The name has no keyword before it. A keyword() here would swallow the name and take
            // the next word, perhaps the closing brace, in its place.
            in.word(block.musicName);
            break;
        case EventFields::Option:
            in.point3(block.position);
            in.field(block.option);
            in.field(block.value);
            break;
    }
    // On false the block keeps what was read. parseBlock() ignores the result and still creates
    // the event, so a cut-off last block keeps its index.
    return in.ok();
}
