#pragma once

#include <string>

void PrintTree();
void PrintSummary();
void PrintChanges();

// Writes the meshes as a Wavefront OBJ file, in metres with Y up, and their colours as an MTL file beside it.
bool WriteObj(const std::string& path);
