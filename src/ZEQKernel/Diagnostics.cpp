#include "ZEQKernel/Diagnostics.h"

#include <string>

#include "ZEQKernel/LogTracer.h"

namespace ZEQ {
namespace {

thread_local unsigned long t_failures = 0;

std::string Finding(const char* failure, const char* expression, const char* message) {
  return message ? std::string(message) : std::string(failure) + expression;
}

std::string Place(const char* function, const char* file, unsigned long line) {
  return std::string(" in ") + function + ", file " + file + ", line " + std::to_string(line);
}

}  // namespace

void AssertError(const char* expression, const char* function, const char* file, unsigned long line,
                 const char* message) {
  ++t_failures;
  LogTracer& tracer = LogTracer::Instance();
  if (tracer.GetAssertMode() != AssertMode::Trace) return;
  tracer.ReportAssertion("ERROR: " + Finding("Assertion failed: ", expression, message) + Place(function, file, line));
}

void WriteCheckFailed(const char* expression, const char* function, const char* file, unsigned long line,
                      const char* message) {
  ++t_failures;
  LogTracer::Instance().ReportCheck("CHECK: " + Finding("Check failed: ", expression, message) +
                                    Place(function, file, line));
}

unsigned long FailuresOnThisThread() { return t_failures; }

}  // namespace ZEQ
