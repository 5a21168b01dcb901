#pragma once
// The colours of the families: each family keeps to its own hues, so the player, bandits,
// animals, robots and bosses tell apart at a glance.

#include "tools/content/Shapes.h"

namespace Content::Palette {

inline constexpr Rgb kSkin{240, 200, 165};
inline constexpr Rgb kInk{45, 35, 30};
inline constexpr Rgb kWhite{250, 248, 240};
// The player: a blue jacket and a red scarf.
inline constexpr Rgb kHeroJacket{70, 110, 215};
inline constexpr Rgb kHeroScarf{220, 50, 40};
inline constexpr Rgb kHeroTrousers{200, 175, 120};
inline constexpr Rgb kHeroHair{120, 70, 30};
inline constexpr Rgb kBoots{95, 60, 35};
// Bandits: dusty browns with a green bandana.
inline constexpr Rgb kBanditCoat{165, 95, 50};
inline constexpr Rgb kBanditHat{90, 60, 35};
inline constexpr Rgb kBanditBandana{70, 150, 70};
inline constexpr Rgb kBanditTrousers{110, 95, 80};
// Animals: warm fur and feathers.
inline constexpr Rgb kFur{185, 130, 70};
inline constexpr Rgb kGreyFur{150, 150, 160};
inline constexpr Rgb kFeather{235, 215, 90};
inline constexpr Rgb kBeak{240, 150, 40};
// Machines: steel, with orange warning paint.
inline constexpr Rgb kSteel{150, 165, 180};
inline constexpr Rgb kDarkSteel{85, 95, 110};
inline constexpr Rgb kWarning{245, 140, 30};
inline constexpr Rgb kGlow{250, 60, 60};
// Bosses: purple and gold.
inline constexpr Rgb kBossPurple{135, 70, 170};
inline constexpr Rgb kBossGold{230, 190, 60};
// Props.
inline constexpr Rgb kWood{170, 120, 70};
inline constexpr Rgb kGunMetal{70, 75, 85};
inline constexpr Rgb kRed{210, 45, 40};

}  // namespace Content::Palette

namespace Content {
// The material of surfaces coloured by their vertex colours.
inline const char* const kPaint = "paint";
}  // namespace Content
