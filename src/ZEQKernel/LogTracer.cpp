#include "ZEQKernel/LogTracer.h"

#include <algorithm>
#include <iostream>

namespace ZEQ {
namespace {

constexpr std::size_t kSpacesPerBlock = 3;
constexpr std::size_t kBufferLimit = 4 << 20;

void WriteUnformatted(std::ostream& out, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::ostringstream LocaleFreeStreamLike(const std::ostream& model) {
  std::ostringstream stream;
  stream.imbue(std::locale::classic());
  stream.flags(model.flags());
  stream.precision(model.precision());
  return stream;
}

void WriteStatisticsLine(std::ostream& out, const std::string& name, const LogTracer::PerfoStatistics& statistics,
                         double total, bool forMachines) {
  const auto unit = [forMachines](const char* word) { return forMachines ? "" : word; };
  constexpr const char* kSeparator = " : ";
  constexpr double kPercent = 100;
  out << name << kSeparator << statistics.seconds << unit(" sec.");
  if (total > 0) out << kSeparator << statistics.seconds * (forMachines ? 1 : kPercent) / total << unit("%");
  out << kSeparator << statistics.calls << unit(" calls");
  if (statistics.successfulCalls != statistics.calls) {
    out << kSeparator << statistics.successfulCalls << unit(" succeeded");
  }
  out << '\n';
}

void Account(LogTracer::PerfoStatistics& statistics, bool success, double seconds) {
  ++statistics.calls;
  statistics.seconds += seconds;
  if (success) ++statistics.successfulCalls;
}

}  // namespace

// The internal buffer. Nothing empties it in a long-lived host, so it forgets its older half whenever it is full.
class LogTracer::RecentText : public std::streambuf {
 public:
  const std::string& Text() const { return m_text; }
  void Clear() { std::string().swap(m_text); }

 private:
  std::streamsize xsputn(const char* text, std::streamsize length) override {
    m_text.append(text, static_cast<std::size_t>(length));
    if (m_text.size() > kBufferLimit) DropOlderLines();
    return length;
  }

  void DropOlderLines() {
    const std::size_t excess = m_text.size() - kBufferLimit / 2;
    const std::size_t lineEnd = m_text.find('\n', excess);
    m_text.erase(0, lineEnd == std::string::npos ? excess : lineEnd + 1);
  }

  std::string m_text;
};

void LogTracer::OutputStream::WriteLine(std::string_view text) {
  if (!m_stream) return;
  const std::lock_guard lock(Instance().m_mutex);
  WriteUnformatted(*m_stream, text);
  WriteUnformatted(*m_stream, "\n");
  m_stream->flush();
}

constinit LogTracer::OutputStream LogTracer::NoOutputStream;

LogTracer& LogTracer::Instance() {
  static LogTracer instance;
  return instance;
}

LogTracer::LogTracer()
    : m_assertMode(DebugUtils::GetAssertMode(AssertMode::None)),
      m_perfoCount(DebugUtils::GetPerfoCountMode()),
      m_traceLog(DebugUtils::GetTraceLogMode()),
      m_recentText(std::make_unique<RecentText>()),
      m_buffer(m_recentText.get()),
      m_traceStream(Select(DebugUtils::GetTraceStream(LogStreamType::Internal))),
      m_assertStream(Select(DebugUtils::GetAssertStream(LogStreamType::Cout))),
      m_checkStream(Select(DebugUtils::GetChecksStream(LogStreamType::Internal))) {}

LogTracer::~LogTracer() = default;

LogTracer::OutputStream LogTracer::Select(LogStreamType::Enum type) {
  switch (type) {
    case LogStreamType::Null: return OutputStream();
    case LogStreamType::Cerr: return OutputStream(&std::cerr);
    case LogStreamType::Cout: return OutputStream(&std::cout);
    default: return OutputStream(&m_buffer);
  }
}

AssertMode::Enum LogTracer::SetAssertMode(AssertMode::Enum mode) { return m_assertMode.exchange(mode); }

void LogTracer::SetMode(bool perfoCount, bool traceLog) {
  m_perfoCount = perfoCount;
  m_traceLog = traceLog;
}

LogTracer::Line LogTracer::Log() {
  const auto openBlocks = static_cast<std::size_t>(std::max(m_depth.load(), 0));
  return Line(m_traceLog ? m_traceStream : NoOutputStream, openBlocks * kSpacesPerBlock);
}

void LogTracer::StartBlock(const std::string& name) {
  Log() << name << " begin";
  ++m_depth;
}

void LogTracer::FinishBlock(const std::string& name) {
  --m_depth;
  Log() << name << " end";
}

void LogTracer::AccountPerfo(PerfoStatistics& statistics, bool success, double seconds) {
  const std::lock_guard lock(m_mutex);
  Account(statistics, success, seconds);
}

LogTracer::PerfoStatistics& LogTracer::AccountPerfo(const std::string& name, bool success, double seconds) {
  const std::lock_guard lock(m_mutex);
  PerfoStatistics& statistics = m_statistics[name];
  Account(statistics, success, seconds);
  return statistics;
}

void LogTracer::ResetStatistics() {
  const std::lock_guard lock(m_mutex);
  m_statistics.clear();
  m_recentText->Clear();
  m_buffer.clear();
}

void LogTracer::OutputStatistics(std::ostream& out, const double* total) {
  const bool forMachines = DebugUtils::GetMachineReadableStatisticsOutputMode();
  std::ostringstream lines = LocaleFreeStreamLike(out);
  const std::lock_guard lock(m_mutex);
  if (m_perfoCount) {
    for (const auto& [name, statistics] : m_statistics) {
      if (statistics.calls != 0) WriteStatisticsLine(lines, name, statistics, total ? *total : 0, forMachines);
    }
    WriteUnformatted(out, lines.view());
    out.flush();
  }
  if (m_traceLog) WriteUnformatted(out, m_recentText->Text());
}

}  // namespace ZEQ
