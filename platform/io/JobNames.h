#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace io {

// What a run leaves in a folder while it lives is named `prefix`, its process's number, '-' and six letters or
// digits, and for a file one of the suffixes that its kind has (the empty one too). The number only tells a reader
// whose it was: whether the run still lives is shown by a lock that it holds (see Sweep.h).
std::string JobName(const std::string& prefix);
// Whether `name` is so made of `prefix` and one of `suffixes`. The number is written as getpid's is by std::to_string:
// without a sign or a leading zero.
bool IsJobName(std::string_view name, const std::string& prefix, std::initializer_list<std::string_view> suffixes);

// The prefix for what a run leaves beside the file `name`: the name and ".qostra-". Where a job's name with a suffix of
// `longestSuffix` bytes could pass `nameLimit` bytes, the name is cut short and followed by ".qostra~", the hash of the
// whole name in 16 hexadecimal digits and '-', so that the prefixes of two names still differ.
std::string JobPrefixBeside(std::string_view name, size_t longestSuffix, long nameLimit);
// The longest name that the folder of the descriptor takes.
long NameLimitOf(int folder);

}  // namespace io
