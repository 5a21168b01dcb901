#pragma once
// The event file's block table: which block words exist, the fields each reads by position, and the
// event class each one creates.
//
// The reader fills one EventBlock per block word with the fields that block reads (the others keep
// their defaults) and hands it to the class registered for the block's name. The registered classes
// stand in EventBlock.cpp's class table (game/base/ClassTable.h), one line per class; a block whose
// class is not registered becomes a plain Event carrying the block's position and rotation, so the
// numbering of the events never shifts.

#include <string>

#include "engine/math/Math.h"

class Event;

struct EventBlock {
    std::string name;        // the block word without its brace, e.g. "SpawnEnemy"
    Quorvan::Vec3 position;  // "pos" x y z
    Quorvan::Quat rotation;  // "rot" angle ax ay az, as a normalised quaternion; identity without one
    std::string meshName;    // "mesh" name
    int typeId = 0;          // "type" of the spawn blocks
    Quorvan::Vec3 boxMin{0.0f, 0.0f, -1000.0f};  // "min" x1 y1; z is always -1000
    Quorvan::Vec3 boxMax{0.0f, 0.0f, 1000.0f};   // "max" x2 y2; z is always 1000
    Quorvan::Vec3 spread;                        // "size" sx sy of "RepeatedSpawn" (z 0)
    int spawnType = 0;      // "spawntype": side in the low 8 bits, 256 = relative to the player
    float interval = 0.0f;  // "interval" seconds
    int direction = 0;      // "type" of "Field"
    int instant = 0;        // "instant" of "CameraBounds"
    int side = 0;           // "dir" of "CameraEdge"
    int numTriggers = 0;    // "numTriggers" of "Counter"
    float time = 0.0f;      // "time" of "Delay"
    int menuId = 0;         // "menu" of "OpenMenu"
    std::string musicName;  // the word after "Music"'s position, as written ("_" included)
    int option = 0;         // "option" of "Option"
    float value = 0.0f;     // "value" of "Option"
};

// Makes the event of one block; never null.
using EventCreator = Event* (*)(const EventBlock& block);

// True for the seventeen block names of the file format (without the brace).
bool isEventBlockName(const std::string& name);
// The class registered for a block name, or null (then a plain Event stands in).
EventCreator findEventClass(const std::string& name);
// Creates the event of a block: its registered class, else a plain Event with the block's position and
// rotation.
Event* createEvent(const EventBlock& block);
// Replaces the class of a block name until it is set back with null (tests register their own).
void setEventClass(const std::string& name, EventCreator creator);

// The rotation of a "rot" line: angle degrees about the axis (ax, ay, az), the axis used as given.
Quorvan::Quat eventRotation(float angle, float ax, float ay, float az);
