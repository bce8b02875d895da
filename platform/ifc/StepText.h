#pragma once

#include <string>
#include <string_view>

namespace ifc {

// Whether a string of a STEP file stands for itself: ASCII without escapes, apostrophes or line breaks.
bool IsPlainStepText(std::string_view written);

// The UTF-8 form of what stands between the apostrophes of a string. A backslash that starts no valid escape is
// kept, line breaks are dropped, and an escape for no character becomes U+FFFD.
std::string DecodeStepText(std::string_view written);

// Keeps what is UTF-8 and takes every other byte as Latin-1.
std::string ToValidUtf8(std::string_view bytes);

}  // namespace ifc
