/*
 * Runs a callable between two resets of the shared tracer instance and returns as text what the
 * tracer's statistics print after it.
 */
#pragma once

#include <functional>
#include <sstream>
#include <string>

#include "ZEQKernel/LogTracer.h"

// The check lines that a call writes.
inline std::string CheckLines(const std::function<void()>& run) {
  ZEQ::LogTracer& tracer = ZEQ::LogTracer::Instance();
  tracer.ResetStatistics();
  run();
  tracer.SetMode(false, true);
  std::ostringstream lines;
  tracer.OutputStatistics(lines, nullptr);
  tracer.SetMode(false, false);
  tracer.ResetStatistics();
  return lines.str();
}
