#pragma once

#include <span>
#include <string>
#include <vector>

class MbModel;

// The native image of a model: the form in which hosts store solids. docs/image-format.md describes its bytes.

// Empty when the model holds what could not be read back: a number that is not finite, or nesting without measure.
std::vector<char> WriteModelItems(const MbModel& model);

// Appends the items of an image to the model. Bytes that are not a sound image give false and add nothing.
bool ReadModelItems(std::span<const char> image, MbModel& model);

bool WriteModelFile(const std::string& path, const MbModel& model);
bool ReadModelFile(const std::string& path, MbModel& model);
