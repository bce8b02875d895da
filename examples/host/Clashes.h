#pragma once

#include <string>

// Stores the solids of two files, each an IFC building or a 3D model, and prints the pairs of elements that clash by
// at least the tolerance, in millimetres. Afterwards `model` holds the intersections instead of the elements.
void FindClashes(const std::string& firstPath, const std::string& secondPath, double tolerance);
