#pragma once
// Reading the fields of one event block. Fields are taken by position: where the format shows a
// keyword, whatever single word stands there is read and not checked, so a misplaced word shifts the
// fields after it. Reading stops at the end of the data; the fields not yet read keep their defaults.

#include "engine/core/TextReader.h"
#include "game/level/EventBlock.h"

// The field layouts of the block table.
enum class EventFields {
    SpawnPlayer,    // pos x y z, rot angle ax ay az, mesh name
    Spawn,          // as SpawnPlayer, then type typeId
    RepeatedSpawn,  // as Spawn, then size sx sy, spawntype s, interval seconds
    Box,            // min x1 y1, max x2 y2
    Field,          // as Box, then type direction
    CameraBounds,   // as Box, then instant flag
    CameraEdge,     // as Box, then dir side
    Position,       // pos x y z
    Counter,        // pos x y z, numTriggers n
    Delay,          // pos x y z, time seconds
    OpenMenu,       // pos x y z, menu menuId
    Music,          // pos x y z, then the music name without a keyword
    Option,         // pos x y z, option n, value v
};

// The layout of a block name (Position for a name outside the table).
EventFields eventFieldsOf(const std::string& name);

// Reads the fields of block.name's layout into block. False when the data ended before the last field.
bool readEventFields(Quorvan::TextReader& reader, EventBlock& block);
