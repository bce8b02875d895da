#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// The codes are stored in model images. Any code is valid, but only those that `MbAttribute::Create` knows a class for
// carry a value. The first and the last code of a group stand for the group itself.
enum MbeAttributeType : int32_t {
  at_Undefined = 0,

  at_Elementary = 101,
  at_Identifier = 102,
  at_Color = 103,
  at_Width = 104,
  at_Style = 105,
  at_Visual = 106,
  at_Selected = 107,
  at_Visible = 108,
  at_WireCount = 109,
  at_Changed = 110,
  at_Density = 111,
  at_Name = 112,
  at_UpdateStamp = 113,
  at_LastElementary = 200,

  at_Common = 201,
  at_BoolAttribute = 202,
  at_IntAttribute = 203,
  at_DoubleAttribute = 204,
  at_StringAttribute = 205,
  at_Geom = 206,

  at_Linking = 301,
  at_Anchor = 302,

  at_Directive = 401,
  at_KeepUniqueKey = 402,

  at_Product = 501,
  at_ModelInfo = 502,
  at_PersonOrganizationInfo = 503,
  at_ProductInfo = 504,
  at_StepTestDescription = 505,
  at_StepReferenceHolder = 506,

  at_User = 601,
  at_FirstUserDefined = 602,
  at_LastUserDefined = 900,

  at_External = 901,
  at_ExternalDefined = 902,
  at_FreeItem = 1000,
};

// The number of a caption. Only those of the simple attributes have a name here.
enum MbePrompt : int32_t {
  pt_Undefined = 0,
  pt_Density = 325,
  pt_Color = 326,
  pt_Thickness = 327,
  pt_Style = 328,
  pt_Identifier = 330,
  pt_Selectivity = 331,
  pt_Visibility = 332,
  pt_Modification = 333,
  pt_UpdateTime = 337,
};

// A typed value on an item or a face. Its type code decides both its class and the kind of its value.
class MbAttribute {
 public:
  using Texts = std::vector<std::string>;
  using Value = std::variant<std::monostate, bool, int32_t, double, std::string, Texts>;

  // An attribute of the class that belongs to the code; null when the value is of the wrong kind for it.
  // Without a prompt code a simple attribute gets that of its type.
  static std::unique_ptr<MbAttribute> Create(MbeAttributeType type, Value value = {}, std::string prompt = {},
                                             MbePrompt promptCode = {});
  virtual ~MbAttribute() = default;

  std::unique_ptr<MbAttribute> Duplicate() const { return Create(m_type, m_value, m_prompt, m_promptCode); }
  MbeAttributeType AttributeType() const { return m_type; }
  MbePrompt GetPromptCode() const { return m_promptCode; }
  const std::string& GetPrompt() const { return m_prompt; }
  const Value& GetAnyValue() const { return m_value; }

 protected:
  MbAttribute(MbeAttributeType type, Value value, std::string prompt = {})
      : m_value(std::move(value)), m_type(type), m_prompt(std::move(prompt)) {}

  Value m_value;

 private:
  MbeAttributeType m_type;
  MbePrompt m_promptCode{};
  std::string m_prompt;
};

// A value under a name of the caller's choice, its prompt.
template <class T, MbeAttributeType Type>
class MbCommonAttribute final : public MbAttribute {
 public:
  MbCommonAttribute(std::string prompt, T value) : MbAttribute(Type, std::move(value), std::move(prompt)) {}

  const T& GetValue() const { return std::get<T>(m_value); }
  void SetValue(T value) { m_value = std::move(value); }
};

using MbBoolAttribute = MbCommonAttribute<bool, at_BoolAttribute>;
using MbIntAttribute = MbCommonAttribute<int32_t, at_IntAttribute>;
using MbDoubleAttribute = MbCommonAttribute<double, at_DoubleAttribute>;
using MbStringAttribute = MbCommonAttribute<std::string, at_StringAttribute>;

class MbProductInfo final : public MbAttribute {
 public:
  MbProductInfo(std::string id, std::string name, std::string description);

  void GetData(std::string& id, std::string& name, std::string& description) const;
};

class MbPersonOrganizationInfo final : public MbAttribute {
 public:
  MbPersonOrganizationInfo(std::string organizationId, std::string organizationName,
                           std::string organizationDescription, std::string personName, const Texts& personRoles);

  void GetOrganizationDetails(std::string& id, std::string& name, std::string& description) const;
  const std::string& NameOneLine() const;
  void GetPersonRoles(Texts& roles) const;
};

// Attributes in the order of their adding. A copy holds copies of them.
class MbAttributeContainer {
 public:
  // Red is the lowest byte of a colour, blue the third.
  static constexpr uint32_t kDefaultColor = 0xC0C0C0;

  MbAttributeContainer() = default;
  MbAttributeContainer(const MbAttributeContainer& other) { CopyAttributes(other); }
  MbAttributeContainer& operator=(const MbAttributeContainer&) = delete;

  void AddAttribute(std::unique_ptr<MbAttribute> attribute);
  // Adds copies of the attributes of another container.
  void CopyAttributes(const MbAttributeContainer& other);

  size_t AttributesCount() const { return m_attributes.size(); }
  // All attributes of one type, or with `at_Undefined` all of them. They stay the container's.
  std::vector<MbAttribute*> GetAttributes(MbeAttributeType type = at_Undefined) const;
  // The first attribute of the type, or null.
  const MbAttribute* GetSimpleAttribute(MbeAttributeType type) const;

  uint32_t GetColor() const;
  void SetColor(uint32_t color);

 private:
  std::vector<std::unique_ptr<MbAttribute>> m_attributes;
};
