#include "ZEQKernel/DebugUtils.h"

#include <cstdlib>
#include <span>
#include <string_view>

#include "base/Ascii.h"

namespace ZEQ::DebugUtils {
namespace {

// Each word stands at the position of its enumerator.
constexpr std::string_view kAssertModeWords[] = {"none", "trace", "assert", "break"};
constexpr std::string_view kStreamWords[] = {"null", "cerr", "cout"};

std::string_view Setting(const char* variable) {
  const char* value = std::getenv(variable);
  return value ? value : "";
}

template <class Enum>
Enum Choice(const char* variable, std::span<const std::string_view> words, Enum fallback) {
  const std::string_view setting = Setting(variable);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (base::EqualsIgnoringCase(setting, words[i])) return static_cast<Enum>(i);
  }
  return fallback;
}

bool IsOn(const char* variable) {
  const std::string_view setting = Setting(variable);
  return setting == "TRUE" || setting == "true" || setting == "True";
}

}  // namespace

AssertMode::Enum GetAssertMode(AssertMode::Enum fallback) {
  return Choice("ZEQ_ASSERT_MODE", kAssertModeWords, fallback);
}

LogStreamType::Enum GetAssertStream(LogStreamType::Enum fallback) {
  return Choice("ZEQ_ASSERT_STREAM", kStreamWords, fallback);
}

LogStreamType::Enum GetChecksStream(LogStreamType::Enum fallback) {
  return Choice("ZEQ_CHECK_STREAM", kStreamWords, fallback);
}

LogStreamType::Enum GetTraceStream(LogStreamType::Enum fallback) {
  return Choice("ZEQ_TRACE_STREAM", kStreamWords, fallback);
}

bool GetTraceLogMode() { return IsOn("ZEQ_TRACE_LOG_MODE"); }

bool GetPerfoCountMode() { return IsOn("ZEQ_PERFO_COUNT_MODE"); }

bool GetMachineReadableStatisticsOutputMode() { return IsOn("ZEQ_MACHINE_OUTPUT"); }

bool GetCommandsLogMode() { return IsOn("ZEQ_COMMANDS_LOG_MODE"); }

}  // namespace ZEQ::DebugUtils
