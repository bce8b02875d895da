#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcElement.h"

namespace ifcapi {

std::string TIfcElement::uniqId() const {
  const std::string tag = GetAttribute("tag");
  if (tag.empty()) return globalId();
  return tag.size() > 2 ? tag.substr(1, tag.size() - 2) : std::string();
}

std::string TIfcElement::uniqId2() const {
  std::string id = GetAttribute("id");
  return id.empty() ? globalId() : id;
}

std::string TIfcElement::firstRepresentationTypeName() const {
  return GetRepresentations().empty() ? std::string() : GetRepresentations().front().RepresentationType;
}

}  // namespace ifcapi
