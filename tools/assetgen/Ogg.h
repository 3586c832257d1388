#pragma once
// Ogg Vorbis files of the synthesiser's output: the music, which as PCM
// would be most of a browser's download.
#include <string>
#include <vector>

namespace assetgen {

// Mono at kSampleRate, samples in -1..1. The same samples always give the
// same bytes. False when the file cannot be written.
bool writeOgg(const std::string& path, const std::vector<float>& samples);

}  // namespace assetgen
