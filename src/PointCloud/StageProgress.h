#pragma once

#include <cstdint>

#include "Qostra/qostra.h"

namespace PointCloud {

// One stage's reports to the host's callback, which may be null. Construction reports 0 percent.
class StageProgress {
 public:
  static constexpr int kTenth = 10;
  static constexpr int kNearlyDone = 90;
  static constexpr int kDone = 100;

  // Divides `total` items into as many steps as there are tenths in `lastStepPercent`.
  StageProgress(QostraProgress callback, QostraStage stage, uint64_t total, int lastStepPercent = kNearlyDone)
      : m_callback(callback),
        m_stage(stage),
        m_lastStepPercent(lastStepPercent),
        m_step(total / (lastStepPercent / kTenth)) {
    Report(0);
  }

  // Reports at most one more tenth.
  void Advance(uint64_t itemsDone) {
    if (itemsDone <= m_threshold || m_percent >= m_lastStepPercent) return;
    m_threshold += m_step;
    Report(m_percent + kTenth);
  }

  void Report(int percent) {
    m_percent = percent;
    if (m_callback) m_callback(m_stage, percent, "");
  }

 private:
  QostraProgress m_callback;
  QostraStage m_stage;
  int m_lastStepPercent;
  uint64_t m_step;
  uint64_t m_threshold = m_step;
  int m_percent = 0;
};

}  // namespace PointCloud
