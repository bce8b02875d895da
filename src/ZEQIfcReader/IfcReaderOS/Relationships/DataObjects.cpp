/*
 * Adds attributes with `try_emplace`, so a repeated name changes nothing.
 */
#include "ZEQIfcReader/IfcReaderOS/Relationships/DataObjects.h"

namespace ifcapi {

void TIfcObject::AddAttribute(const std::string& name, const std::string& value) {
  attributes.try_emplace(name, value);
}

}  // namespace ifcapi
