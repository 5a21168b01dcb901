#pragma once
// What every fuzz target shares: a scratch working folder that the process moves into (data paths
// resolve there, as in the game's run folder), the engine registry on a NullRenderer, and a documents
// folder of its own for the settings file. Made once, at the first input, and kept to the end.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzkit {

// Makes the scratch folder and the registry on first use; later calls do nothing.
void startEngine();
// The scratch folder's documents folder (the settings file lives under it).
std::string documentsFolder();
// Writes the bytes as the file at that path under the scratch folder, making its folders.
void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size);
// Copies a file of the sample content (a path under the run folder) to the same path in the scratch
// folder; nothing when it is missing.
void copySample(const std::string& path);

}  // namespace fuzzkit
