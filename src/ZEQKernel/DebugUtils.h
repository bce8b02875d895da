#pragma once

#include <cstdint>

namespace ZEQ {

// Only `Trace` makes assertions write; the other modes are accepted and kept.
struct AssertMode {
  enum Enum : std::uint32_t { None, Trace, Assert, Break };
};

struct LogStreamType {
  enum Enum : std::uint32_t { Null, Cerr, Cout, Internal };
};

// The diagnostic settings, read afresh from the environment. An unset or unknown word gives the fallback.
namespace DebugUtils {

AssertMode::Enum GetAssertMode(AssertMode::Enum fallback);
LogStreamType::Enum GetAssertStream(LogStreamType::Enum fallback);
LogStreamType::Enum GetChecksStream(LogStreamType::Enum fallback);
LogStreamType::Enum GetTraceStream(LogStreamType::Enum fallback);

bool GetTraceLogMode();
bool GetPerfoCountMode();
bool GetMachineReadableStatisticsOutputMode();
bool GetCommandsLogMode();

}  // namespace DebugUtils
}  // namespace ZEQ
