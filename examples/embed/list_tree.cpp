// Uses the library's C++ classes: counts the spatial structures of an IFC file.
#include <cstdio>

#include "ZEQIfcReader/IfcProjectTree/IfcProjectTree.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const ifcapi::IfcProjectTree tree(argv[1], /*logErrors=*/false);
  std::printf("%zu structures\n", tree.StructuresCount());
  return tree.StructuresCount() == 0;
}
