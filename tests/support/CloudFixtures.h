/*
 * Finds test clouds by name under the test data folder and reads one whole into memory.
 */
#pragma once

#include <string>
#include <vector>

#include "io/InputFile.h"

inline std::string CloudPath(const std::string& name) { return QOSTRA_TEST_DATA "/clouds/" + name; }

inline std::vector<uint8_t> CloudBytes(const std::string& name) {
  const io::InputFile file(CloudPath(name));
  return file.Read(0, file.Size());
}
