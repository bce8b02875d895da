#pragma once

#include <cstddef>
#include <string>

#include "Qostra/qostra.h"

namespace Qostra {

// The host's progress callback, which may be null.
class Progress {
 public:
  static constexpr int kDone = 100;

  explicit Progress(QostraProgress callback) : m_callback(callback) {}

  void Report(QostraStage stage, int percent, const std::string& text = {}) const {
    if (m_callback) m_callback(stage, percent, text.c_str());
  }

  // Call after each of `total` items, counting from 1. Reports 10 to 90 percent, if there are ten items or more.
  void ReportTenths(QostraStage stage, std::size_t done, std::size_t total) const {
    constexpr std::size_t kTenths = 10;
    const std::size_t tenth = total / kTenths;
    if (tenth == 0 || done % tenth != 0 || done / tenth >= kTenths) return;
    Report(stage, static_cast<int>(done / tenth * kDone / kTenths));
  }

 private:
  QostraProgress m_callback;
};

}  // namespace Qostra
