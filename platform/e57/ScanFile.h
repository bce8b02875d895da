#pragma once

#include <vector>

#include "e57/Scan.h"
#include "io/InputFile.h"

namespace e57 {

// An open E57 file, whose points are read by a ScanReader. All failures are io::ReadError.
class ScanFile {
 public:
  // Refuses record counts that the file cannot hold.
  explicit ScanFile(std::string path);

  // Every scan, those without cartesian coordinates included.
  const std::vector<Scan>& Scans() const { return m_scans; }
  const io::InputFile& Input() const { return m_file; }

 private:
  io::InputFile m_file;
  std::vector<Scan> m_scans;
};

}  // namespace e57
