#pragma once

#include <ctime>
#include <string>

namespace ZEQ {

// Measures the processor time of the whole process.
class Timer {
 public:
  explicit Timer(bool start);

  void Start(bool start);
  // In seconds.
  double GetElapsedTime() const;

 private:
  std::clock_t m_start = 0;
};

// Traces and times a scope under the name `message`, or `function` when that is null.
// While tracing and counting are off it allocates nothing and reads no clock.
class CodeBlockTracer {
 public:
  CodeBlockTracer(const char* function, const char* file, unsigned long line, const char* message);
  CodeBlockTracer(const CodeBlockTracer&) = delete;
  CodeBlockTracer& operator=(const CodeBlockTracer&) = delete;
  ~CodeBlockTracer();

 private:
  Timer m_timer{false};
  std::string m_name;
  bool m_isTimed;
  bool m_isTraced;
};

}  // namespace ZEQ
