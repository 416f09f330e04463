#pragma once
// Writing the sounds and reading them back, for the tool's check.

#include "synth.h"

#include <filesystem>
#include <string>
#include <vector>

namespace sounds {

// 16-bit PCM WAV, rounded here so the bytes depend on nothing but this code.
bool WriteWav(const std::filesystem::path& file, const Buffer& b);
// Ogg Vorbis at `quality` (0..1). libsndfile gives each stream a random serial number; it is
// set to a fixed one afterwards, so the same samples make the same bytes on every run.
bool WriteOgg(const std::filesystem::path& file, const Buffer& b, double quality);
// The decoded samples (mono), empty when the file cannot be read.
std::vector<float> ReadSamples(const std::filesystem::path& file, int* rate = nullptr);
std::string Bytes(const std::filesystem::path& file);

}  // namespace sounds
