#pragma once
// The generator files of the content table, one per family: each adds its rows (a table and a
// few shape functions).

#include "tools/content/Table.h"

namespace Content {

void addPlayerRows(Table& table);    // the player and the rocket player
void addPropRows(Table& table);      // guns, bullet, cakes, blood, bombs, props, platforms, hazards
void addBanditRows(Table& table);    // the four bandits
void addAnimalRows(Table& table);    // birds, bats, bunnies, ducks, wolves, goombas, the horse
void addRobotRows(Table& table);     // robots, heads, cannons, turrets and the other machines
void addBossRows(Table& table);      // the four skinned bosses and the bionic boss's claw and rope
void addCutsceneRows(Table& table);  // the damsel, the wagon, the ufo and the menu props
void addLetterRows(Table& table);    // the title, stage-clear, end and pause letters
void addTileRows(Table& table);      // the tile sets' meshes and the scenery

}  // namespace Content
