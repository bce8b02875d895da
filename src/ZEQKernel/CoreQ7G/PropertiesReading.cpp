/*
 * Turns the attributes of a container into one flat list of properties. ReadProperties passes over
 * the identifier, lets Read choose a reader by the attribute's type code and appends what comes
 * back; an empty result becomes an assertion with a text from WhyUnread. The readers take a single
 * value under a caption or prompt, or break a colour, a product or a person with an organization
 * into texts.
 */
#include "ZEQKernel/CoreQ7G/PropertiesReading.h"

#include "ZEQKernel/ColorGenerator.h"
#include "ZEQKernel/CoreQ7G/PropertiesNaming.h"
#include "ZEQKernel/CoreQ7G/ZEQImporterQ7G.h"
#include "ZEQKernel/Diagnostics.h"
#include "ZEQKernel/ZEQProperties.h"

namespace ZEQ::Q7G {
namespace {

// Asked only after Read has returned nothing, so the types that Read handles need no text here.
const char* WhyUnread(MbeAttributeType type) {
  switch (type) {
    case at_Undefined: return "Undefined attribute";
    case at_Elementary:
    case at_LastElementary: return "Unknown elementary attribute";
    case at_Visual: return "Undefined visual attribute";
    case at_WireCount: return "Undefined wire count attribute";
    case at_Name: return "Undefined name attribute";
    case at_Common: return "Unknown common attribute";
    case at_Geom: return "Undefined geom attribute";
    case at_Linking: return "Unknown linking attribute";
    case at_Anchor: return "Undefined anchor attribute";
    case at_Directive: return "Unknown directive attribute";
    case at_KeepUniqueKey: return "Unknown keep unique key attribute";
    case at_Product: return "Undefined product attribute";
    case at_ModelInfo: return "Unknown model info attribute";
    case at_StepTestDescription: return "Unknown STEP test description attribute";
    case at_StepReferenceHolder: return "Unknown STEP reference holder attribute";
    case at_User: return "Undefined user attribute";
    case at_FirstUserDefined:
    case at_LastUserDefined: return "Unknown user attribute";
    case at_External: return "Undefined external attribute";
    case at_ExternalDefined: return "Unknown external attribute";
    case at_FreeItem: return "Unknown free item attribute";
    default: return "Unknown attribute type";
  }
}

template <class T>
PropertyList Named(const std::string& name, const MbAttribute& attribute) {
  // T must be the very type that the attribute holds, as std::get converts nothing. A new case in
  // Read has to name the right one.
  return {std::make_shared<PropertyOf<T>>(name, std::get<T>(attribute.GetAnyValue()))};
}

template <class T>
PropertyList Captioned(const MbAttribute& attribute) {
  return Named<T>(PromptToStr(attribute.GetPromptCode()), attribute);
}

PropertyList ReadColor(const MbAttribute& attribute) {
  const int32_t packed = std::get<int32_t>(attribute.GetAnyValue());
  // Red is in the lowest byte: 0x0080ff gives 255, 128, 0 and so "#ff8000". Passing the packed
  // number to the one-argument ColorToHex would swap red and blue.
  const auto byte = [packed](int index) { return static_cast<uint8_t>(packed >> 8 * index); };
  return {StringProperty::New("color", ColorGenerator::ColorToHex(byte(0), byte(1), byte(2)))};
}

// Without a NUL, find gives npos and substr then takes the whole text.
std::string UpToNul(const std::string& text) { return text.substr(0, text.find('\0')); }

std::shared_ptr<const Property> Text(const char* name, const std::string& text) {
  return StringProperty::New(name, UpToNul(text));
}

PropertyList ReadPersonAndOrganization(const MbPersonOrganizationInfo& info) {
  std::vector<std::string> roles;
  info.GetPersonRoles(roles);
  // The roles are cut in place, because they go into an array property and do not pass through
  // Text.
  std::ranges::transform(roles, roles.begin(), UpToNul);
  std::string id, name, description;
  info.GetOrganizationDetails(id, name, description);
  return {Text("personName", info.NameOneLine()),
          std::make_shared<StringArrayProperty>("personRoles", std::move(roles)), Text("organizationName", name),
          Text("organizationDescription", description), Text("organizationId", id)};
}

PropertyList ReadProduct(const MbProductInfo& info) {
  std::string id, name, description;
  info.GetData(id, name, description);
  return {Text("name", name), Text("description", description), Text("id", id)};
}

// Empty for an attribute that holds no value.
PropertyList Read(const MbAttribute& attribute) {
  // The type code settles both the value's type and the source of its name: the first groups take
  // the caption of their prompt code, the generic attributes the prompt text that they carry. The
  // downcasts below rest on the same code.
  switch (attribute.AttributeType()) {
    case at_Identifier:
    case at_Width:
    case at_Style:
    case at_UpdateStamp: return Captioned<int>(attribute);
    case at_Selected:
    case at_Visible:
    case at_Changed: return Captioned<bool>(attribute);
    case at_Density: return Captioned<double>(attribute);
    case at_Color: return ReadColor(attribute);
    case at_BoolAttribute: return Named<bool>(attribute.GetPrompt(), attribute);
    case at_IntAttribute: return Named<int>(attribute.GetPrompt(), attribute);
    case at_DoubleAttribute: return Named<double>(attribute.GetPrompt(), attribute);
    case at_StringAttribute: return Named<std::string>(attribute.GetPrompt(), attribute);
    case at_PersonOrganizationInfo:
      return ReadPersonAndOrganization(static_cast<const MbPersonOrganizationInfo&>(attribute));
    case at_ProductInfo: return ReadProduct(static_cast<const MbProductInfo&>(attribute));
    default: return {};
  }
}

// The prompt is compared as well as the type, since other string attributes are ordinary
// properties.
bool IsItemUid(const MbAttribute& attribute) {
  return attribute.AttributeType() == at_StringAttribute && attribute.GetPrompt() == ZEQ_ITEM_UID;
}

}  // namespace

PropertyList ReadProperties(MbAttributeContainer& container) {
  PropertyList properties;
  for (const MbAttribute* pAttr : container.GetAttributes()) {
    // The result of the assertion is tested too, so a null attribute is skipped before IsItemUid
    // or Read can dereference it.
    if (!ZEQ_ASSERT_MSG(pAttr, "Null attribute") || IsItemUid(*pAttr)) continue;
    const PropertyList read = Read(*pAttr);
    if (read.empty()) ZEQ_ASSERT_MSG(false, WhyUnread(pAttr->AttributeType()));
    // One attribute may give several properties: three for a product, five for a person with an
    // organization.
    properties.insert(properties.end(), read.begin(), read.end());
  }
  return properties;
}

}  // namespace ZEQ::Q7G
