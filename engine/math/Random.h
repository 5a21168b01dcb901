#pragma once
// The program's one random-number generator: the classic C runtime sequence (state starts at 1, never
// seeded), owned by the project so every run and every platform draws the same numbers. One thread only.

namespace Quorvan {

inline constexpr int kRandomMax = 32767;

// The next number of the sequence, 0..kRandomMax.
int randomInt();
// min + (max - min) * r, with r from the low 11 bits of one randomInt(): 2048 even steps, both ends included.
float randomRange(float min, float max);

// The same sequence on a state the caller keeps: a stream apart from the program's generator, for a
// choice that must not shift the game's draws (which sound variant plays, where a machine may have no
// audio device). Not redirected by setRandomSource.
int randomIntFrom(unsigned& state);

// For tests: set the generator's state, or draw from another source (nullptr restores the generator).
void setRandomState(unsigned state);
void setRandomSource(int (*source)());

}  // namespace Quorvan
