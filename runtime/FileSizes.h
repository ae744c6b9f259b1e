// The largest file each kind of the game's readers takes. Each lies far beyond any real file of
// its kind (the largest the game ships is given beside it), so a larger file is damaged whatever
// it holds: its reader refuses it from its size, before reading anything into memory, as it
// refuses any other damaged file of that kind, with tooLargeReason as the reason.
#pragma once
#include <cstdint>
#include <string>

// Item and line files (.pnd); the largest shipped is 16 KB.
constexpr uint64_t MaxTextDataBytes = uint64_t(16) << 20;
// BMP and DDS textures: above the largest picture the decoder takes (8192 x 8192 at 32 bits,
// 256 MiB, with a mip chain); the largest shipped is 256 KB.
constexpr uint64_t MaxTextureBytes = uint64_t(512) << 20;
// MD2 models; the largest shipped is 252 KB.
constexpr uint64_t MaxModelBytes = uint64_t(64) << 20;
// Wave sounds: over six minutes of 16-bit stereo at 44.1 kHz; the largest shipped is 65 KB.
constexpr uint64_t MaxSoundBytes = uint64_t(64) << 20;
// MP3 music: over 100 minutes at 320 kbit/s; the largest shipped is 1.2 MB.
constexpr uint64_t MaxMusicBytes = uint64_t(256) << 20;

// "file too large (68719476736 bytes)"
inline std::string tooLargeReason(uint64_t size) { return "file too large (" + std::to_string(size) + " bytes)"; }
