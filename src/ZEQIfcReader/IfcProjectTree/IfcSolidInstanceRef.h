#pragma once

#include <array>
#include <string>

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcStyle.h"
#include "ZEQKernel/Transformation.h"

namespace ifcapi {

// One placed and styled use of a representation item.
struct IfcSolidInstanceRef {
  unsigned id = 0;       // The item's STEP number.
  std::string globalId;  // Of the element whose openings are to be cut from the item; empty for none.
  // From the item's coordinates to the model's: row by row, with the translation at 3, 7 and 11.
  std::array<double, 16> placement = ZEQ::Transformation::kIdentity;
  IfcStylesTable stylesTable;
  int ownerId = 0;         // The element's STEP number, if known. It decides between elements of one GlobalId.
  bool isSoleUse = false;  // The item was reached through maps that nothing else uses.
};

}  // namespace ifcapi
