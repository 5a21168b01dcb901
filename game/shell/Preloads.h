#pragma once
// What the game loads before its first level (Game::preloadAndStart), so that first uses inside a
// level cost no load. The content test checks that every name here exists.

namespace preload {

inline constexpr const char* kMaterialFiles[] = {"robot", "ts1", "train"};
inline constexpr const char* kPostMaterials[] = {"post", "blur1", "blur2"};
inline constexpr const char* kUnitMaterials[] = {
    "bullet", "bomb1",  "bombfish", "pickups/cake1", "pickups/cake2", "tiles/tiles6/bridge_plank",
    "blood1", "blood2", "blood3",   "tiles/box",     "dynamite",
};
inline constexpr const char* kEffects[] = {
    "turret_flash",   "bullet_hit",   "bomb1_explosion",   "animal_death", "bandit_death",   "boss1_shells",
    "main_gun_flash", "medusa_smoke", "robot1_wheel_dust", "rocket",       "trainbombflame",
};
inline constexpr const char* kTextures[] = {"bullet", "homingbullet", "fireball"};
inline constexpr const char* kSounds[] = {
    "boss1firedown", "boss1fireup",   "boss1land", "boss2fire",  "boss2punch", "boss2punchload",
    "boss3grapple",  "boss3linkclaw", "boss3rope", "boss3punch", "bullethit",  "cartjump",
    "cartland",      "dropballoon",   "duck",      "elecbeam",   "explosion1", "firebomb",
    "fullballoon",   "hit",           "horse",     "land1",      "laser",      "pickup",
    "playerdie",     "playerhurt",    "shot1",
};

}  // namespace preload
