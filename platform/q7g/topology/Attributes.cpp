#include "q7g/topology/Attributes.h"

namespace {

using Texts = MbAttribute::Texts;
using Value = MbAttribute::Value;

// Product and organisation data both begin with these three texts; a person's name and roles follow them.
enum TextIndex : size_t { kId, kName, kDescription, kPersonName, kFirstRole };

class SimpleAttribute final : public MbAttribute {
 public:
  SimpleAttribute(MbeAttributeType type, Value value, std::string prompt)
      : MbAttribute(type, std::move(value), std::move(prompt)) {}
};

bool FitsType(const Value& value, MbeAttributeType type) {
  const Texts* texts = std::get_if<Texts>(&value);
  switch (type) {
    case at_Selected:
    case at_Visible:
    case at_Changed:
    case at_BoolAttribute: return std::holds_alternative<bool>(value);
    case at_Identifier:
    case at_Color:
    case at_Width:
    case at_Style:
    case at_UpdateStamp:
    case at_IntAttribute: return std::holds_alternative<int32_t>(value);
    case at_Density:
    case at_DoubleAttribute: return std::holds_alternative<double>(value);
    case at_StringAttribute: return std::holds_alternative<std::string>(value);
    case at_ProductInfo: return texts && texts->size() == kPersonName;
    case at_PersonOrganizationInfo: return texts && texts->size() >= kFirstRole;
    default: return std::holds_alternative<std::monostate>(value);
  }
}

MbePrompt PromptOf(MbeAttributeType type) {
  switch (type) {
    case at_Identifier: return pt_Identifier;
    case at_Color: return pt_Color;
    case at_Width: return pt_Thickness;
    case at_Style: return pt_Style;
    case at_Selected: return pt_Selectivity;
    case at_Visible: return pt_Visibility;
    case at_Changed: return pt_Modification;
    case at_Density: return pt_Density;
    case at_UpdateStamp: return pt_UpdateTime;
    default: return pt_Undefined;
  }
}

std::unique_ptr<MbAttribute> MakeOfClass(MbeAttributeType type, Value value, std::string prompt) {
  const Texts* texts = std::get_if<Texts>(&value);
  switch (type) {
    case at_BoolAttribute: return std::make_unique<MbBoolAttribute>(std::move(prompt), std::get<bool>(value));
    case at_IntAttribute: return std::make_unique<MbIntAttribute>(std::move(prompt), std::get<int32_t>(value));
    case at_DoubleAttribute: return std::make_unique<MbDoubleAttribute>(std::move(prompt), std::get<double>(value));
    case at_StringAttribute:
      return std::make_unique<MbStringAttribute>(std::move(prompt), std::get<std::string>(std::move(value)));
    case at_ProductInfo: return std::make_unique<MbProductInfo>((*texts)[kId], (*texts)[kName], (*texts)[kDescription]);
    case at_PersonOrganizationInfo:
      return std::make_unique<MbPersonOrganizationInfo>((*texts)[kId], (*texts)[kName], (*texts)[kDescription],
                                                        (*texts)[kPersonName],
                                                        Texts(texts->begin() + kFirstRole, texts->end()));
    default: return std::make_unique<SimpleAttribute>(type, std::move(value), std::move(prompt));
  }
}

void GetLeadingTexts(const Value& value, std::string& id, std::string& name, std::string& description) {
  const Texts& texts = std::get<Texts>(value);
  id = texts[kId];
  name = texts[kName];
  description = texts[kDescription];
}

}  // namespace

std::unique_ptr<MbAttribute> MbAttribute::Create(MbeAttributeType type, Value value, std::string prompt,
                                                 MbePrompt promptCode) {
  if (!FitsType(value, type)) return nullptr;
  std::unique_ptr<MbAttribute> attribute = MakeOfClass(type, std::move(value), std::move(prompt));
  attribute->m_promptCode = promptCode == pt_Undefined ? PromptOf(type) : promptCode;
  return attribute;
}

MbProductInfo::MbProductInfo(std::string id, std::string name, std::string description)
    : MbAttribute(at_ProductInfo, Texts{std::move(id), std::move(name), std::move(description)}) {}

void MbProductInfo::GetData(std::string& id, std::string& name, std::string& description) const {
  GetLeadingTexts(m_value, id, name, description);
}

MbPersonOrganizationInfo::MbPersonOrganizationInfo(std::string organizationId, std::string organizationName,
                                                   std::string organizationDescription, std::string personName,
                                                   const Texts& personRoles)
    : MbAttribute(at_PersonOrganizationInfo, Texts{std::move(organizationId), std::move(organizationName),
                                                   std::move(organizationDescription), std::move(personName)}) {
  Texts& texts = std::get<Texts>(m_value);
  texts.insert(texts.end(), personRoles.begin(), personRoles.end());
}

void MbPersonOrganizationInfo::GetOrganizationDetails(std::string& id, std::string& name,
                                                      std::string& description) const {
  GetLeadingTexts(m_value, id, name, description);
}

const std::string& MbPersonOrganizationInfo::NameOneLine() const { return std::get<Texts>(m_value)[kPersonName]; }

void MbPersonOrganizationInfo::GetPersonRoles(Texts& roles) const {
  const Texts& texts = std::get<Texts>(m_value);
  roles.assign(texts.begin() + kFirstRole, texts.end());
}

void MbAttributeContainer::AddAttribute(std::unique_ptr<MbAttribute> attribute) {
  if (attribute) m_attributes.push_back(std::move(attribute));
}

void MbAttributeContainer::CopyAttributes(const MbAttributeContainer& other) {
  for (size_t i = 0, count = other.m_attributes.size(); i < count; ++i)
    AddAttribute(other.m_attributes[i]->Duplicate());
}

std::vector<MbAttribute*> MbAttributeContainer::GetAttributes(MbeAttributeType type) const {
  std::vector<MbAttribute*> found;
  for (const auto& attribute : m_attributes) {
    if (type == at_Undefined || attribute->AttributeType() == type) found.push_back(attribute.get());
  }
  return found;
}

const MbAttribute* MbAttributeContainer::GetSimpleAttribute(MbeAttributeType type) const {
  for (const auto& attribute : m_attributes) {
    if (attribute->AttributeType() == type) return attribute.get();
  }
  return nullptr;
}

uint32_t MbAttributeContainer::GetColor() const {
  const MbAttribute* color = GetSimpleAttribute(at_Color);
  return color ? static_cast<uint32_t>(std::get<int32_t>(color->GetAnyValue())) : kDefaultColor;
}

void MbAttributeContainer::SetColor(uint32_t color) {
  std::erase_if(m_attributes, [](const auto& attribute) { return attribute->AttributeType() == at_Color; });
  AddAttribute(MbAttribute::Create(at_Color, static_cast<int32_t>(color)));
}
