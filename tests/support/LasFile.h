/*
 * Writes a LAS file from a function that gives its points. The points go first, behind a gap of
 * the header's size, because their bounds are known only at the end; the header then fills the
 * gap.
 */
#pragma once

#include <array>
#include <fstream>
#include <string>

#include "io/LittleEndian.h"
#include "q7g/values/Box.h"

// A point of format 2, in millimetres.
struct LasPoint {
  std::array<int32_t, 3> position{};
  std::array<uint16_t, 4> otherFields{};
  std::array<uint16_t, 3> rgb{};
};

// Writes `pointAt(0)` to `pointAt(count - 1)` as a LAS 1.2 file in metres, with their true bounds; without colour in
// point format 0.
inline void WriteLasFile(const std::string& path, uint32_t count, const auto& pointAt, bool withColor = true) {
  constexpr uint16_t kHeaderSize = 227;
  const uint16_t recordLength = withColor ? 26 : 20;
  constexpr double kScale = 0.001;
  std::ofstream file(path, std::ios::binary);
  // This throws at once if the file could not be opened.
  file.exceptions(std::ios::failbit | std::ios::badbit);
  file.seekp(kHeaderSize);
  MbCube bounds;
  for (uint32_t i = 0; i < count; ++i) {
    const LasPoint point = pointAt(i);
    const auto [x, y, z] = point.position;
    bounds.Add(MbCartPoint3D(x * kScale, y * kScale, z * kScale));
    // The fields take 12 + 8 + 6 = 26 bytes, so the record length leaves off the struct's tail
    // padding, and at 20 the colour too. The bytes go out as they lie in memory, so the machine
    // has to be little-endian.
    file.write(reinterpret_cast<const char*>(&point), recordLength);
  }
  std::array<uint8_t, kHeaderSize> header{'L', 'A', 'S', 'F'};
  io::Store(&header[24], std::array<uint8_t, 2>{1, 2});
  io::Store(&header[94], kHeaderSize);
  io::Store<uint32_t>(&header[96], kHeaderSize);
  io::Store<uint8_t>(&header[104], withColor ? 2 : 0);
  io::Store(&header[105], recordLength);
  io::Store(&header[107], count);
  io::Store(&header[131], std::array{kScale, kScale, kScale});
  const auto [min, max] = bounds;
  io::Store(&header[179], std::array{max.x, min.x, max.y, min.y, max.z, min.z});
  // The flush makes a late write error throw here; the stream's destructor would swallow it.
  file.seekp(0).write(reinterpret_cast<const char*>(header.data()), header.size()).flush();
}
