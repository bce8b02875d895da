#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ZEQ {

// Appends `text` in quotation marks, with quotation marks, backslashes and control characters escaped.
void AppendJsonString(std::string& json, std::string_view text);
std::string ToJsonString(std::string_view text);

// Reads the quoted text at `cursor`, within a zero-terminated buffer, and moves past it. Escapes decode to UTF-8.
std::optional<std::string> ReadJsonString(const char*& cursor);

}  // namespace ZEQ
