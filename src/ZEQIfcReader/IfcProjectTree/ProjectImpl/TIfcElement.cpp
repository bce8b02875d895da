#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcElement.h"

#include <utility>

namespace ifcapi {

TIfcElement::TIfcElement(TIfcElement&& other)
    : RecordHandle(std::move(other)), m_number(std::exchange(other.m_number, 0)) {
  if (TIfcElemImpl* record = heldRecord()) record->MakeTexts(nullptr);
}

TIfcElement& TIfcElement::operator=(TIfcElement&& other) {
  if (this == &other) return *this;
  RecordHandle::operator=(std::move(other));
  m_number = std::exchange(other.m_number, 0);
  if (TIfcElemImpl* record = heldRecord()) record->MakeTexts(nullptr);
  return *this;
}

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
