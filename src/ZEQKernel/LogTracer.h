#pragma once

#include <atomic>
#include <cstdint>
#include <locale>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>

#include "ZEQKernel/DebugUtils.h"

namespace ZEQ {

// The process-wide diagnostics object: report streams, a nested trace log and statistics per block name.
// It reads its settings from the environment on first use. Every operation is safe on any thread.
class LogTracer {
 public:
  // Passes whole lines on to a stream, or drops them when it has none.
  class OutputStream {
   public:
    constexpr explicit OutputStream(std::ostream* stream = nullptr) : m_stream(stream) {}

   private:
    friend class LogTracer;

    // Writes the text and a line break, and flushes, so that a reader of the stream sees every line complete.
    void WriteLine(std::string_view text);

    std::ostream* m_stream;
  };

  // One line of the trace, built from pieces and written whole when it goes out of scope.
  class Line {
   public:
    Line(OutputStream& stream, std::size_t indent) : m_stream(stream) {
      if (!m_stream.m_stream) return;
      m_text.imbue(std::locale::classic());
      m_text << std::string(indent, ' ');
    }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
    ~Line() {
      if (m_stream.m_stream) m_stream.WriteLine(m_text.view());
    }

    template <class Piece>
    Line& operator<<(const Piece& piece) {
      if (m_stream.m_stream) m_text << piece;
      return *this;
    }

   private:
    OutputStream& m_stream;
    std::ostringstream m_text;
  };

  struct PerfoStatistics {
    std::uint64_t calls = 0;
    std::uint64_t successfulCalls = 0;
    double seconds = 0;
  };

  static OutputStream NoOutputStream;

  static LogTracer& Instance();

  AssertMode::Enum GetAssertMode() const { return m_assertMode; }
  // Returns the previous mode.
  AssertMode::Enum SetAssertMode(AssertMode::Enum mode);

  bool IsCountingPerfo() const { return m_perfoCount; }
  bool IsTracing() const { return m_traceLog; }
  void SetMode(bool perfoCount, bool traceLog);

  // An indented trace line for pieces of text, which are dropped while tracing is off.
  Line Log();
  void StartBlock(const std::string& name);
  void FinishBlock(const std::string& name);

  void AccountPerfo(PerfoStatistics& statistics, bool success, double seconds);
  // The returned entry lives until `ResetStatistics`.
  PerfoStatistics& AccountPerfo(const std::string& name, bool success, double seconds);

  // Empties the statistics and the internal buffer.
  void ResetStatistics();

  // Writes one line per block name while counting is on, then the internal buffer while tracing is on.
  // With a positive `*total`, each line shows its share of it.
  void OutputStatistics(std::ostream& out, const double* total);

 private:
  class RecentText;

  friend void AssertError(const char*, const char*, const char*, unsigned long, const char*);
  friend void WriteCheckFailed(const char*, const char*, const char*, unsigned long, const char*);

  LogTracer();
  ~LogTracer();

  OutputStream Select(LogStreamType::Enum type);
  void ReportAssertion(std::string_view report) { m_assertStream.WriteLine(report); }
  void ReportCheck(std::string_view report) { m_checkStream.WriteLine(report); }

  std::atomic<AssertMode::Enum> m_assertMode;
  std::atomic<bool> m_perfoCount;
  std::atomic<bool> m_traceLog;
  std::atomic<int> m_depth = 0;
  std::mutex m_mutex;
  std::unique_ptr<RecentText> m_recentText;
  std::ostream m_buffer;
  OutputStream m_traceStream;
  OutputStream m_assertStream;
  OutputStream m_checkStream;
  std::map<std::string, PerfoStatistics> m_statistics;
};

}  // namespace ZEQ
