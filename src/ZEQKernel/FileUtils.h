#pragma once

#include <string>
#include <string_view>
#include <vector>

// Slash and backslash both separate a path. The extension follows the last point of the whole path, folders included.
namespace ZEQ {

bool IsFileExists(const std::string& path);

// Without the point.
std::string GetExtension(std::string_view path);
std::string GetWithoutExtension(std::string_view path);
std::string GetFileName(std::string_view path, bool withExtension);
// The name under which an open file is reported: without folders, and with a point even if the path has none.
std::string GetFileKey(std::string_view path);

// The folder with its trailing separator; a path without a separator is only stripped of its extension.
std::string GetFilePath(std::string_view path);

// The name of the folder that holds the last component.
std::string GetLastDirectoryFromPath(std::string_view path);

// Names, not paths, and unsorted; none when the folder cannot be read. The folders include "." and "..".
std::vector<std::string> ListFilesInFolder(const std::string& folder);
std::vector<std::string> ListDirsInFolder(const std::string& folder);

// `extension` has no point and matches in any letter case.
std::vector<std::string> GetFilesOfExtension(const std::string& folder, std::string_view extension);

}  // namespace ZEQ
