#pragma once

#include <string>
#include <utility>

#include "q7g/exchange/Exchange.h"

namespace ifcapi {

// The settings with which a solid handle is exported.
class ConvProp : public IConvertorProperty3D {
 public:
  explicit ConvProp(std::string path) : m_path(std::move(path)) {}

  std::string FullFilePath() const override { return m_path; }
  bool IsFileAscii() const override { return true; }

 private:
  std::string m_path;
};

}  // namespace ifcapi
