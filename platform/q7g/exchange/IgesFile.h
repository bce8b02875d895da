#pragma once

#include <string_view>

#include "q7g/exchange/IgesLayouts.h"

// The sections of an IGES text, its unit and its entities. Whatever is damaged throws a `FormatError`: a line, the
// place of an entity's parameters, a number, or a count or pointer that does not fit the entity's layout.
namespace q7g::exchange {

struct IgesFile {
  // Millimetres per unit of the file.
  double unitLength = 1;
  // In the order of the directory; entity i has the directory lines 2i + 1 and 2i + 2.
  std::vector<IgesEntity> entities;
};

IgesFile ReadIgesFile(std::string_view content);

// Throws a `FormatError` that names entity i by its first directory line, as in "entity D17 is damaged".
[[noreturn]] void FailIgesEntity(size_t index, const std::string& fault);

}  // namespace q7g::exchange
