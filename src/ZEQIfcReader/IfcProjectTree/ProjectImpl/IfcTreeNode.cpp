#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcTreeNode.h"

#include <algorithm>

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcReader.h"
#include "ZEQIfcReader/IfcReaderOS/TypeObject.h"
#include "ZEQIfcReader/IfcReaderOS/ZEQIfcPropertyConverter.h"
#include "ZEQKernel/JsonString.h"
#include "ifc/classes/IfcTypeProduct.h"

namespace ifcapi {
namespace {

constexpr char kIdAttribute[] = "id";

std::string WithoutControlCharacters(std::string text) {
  std::erase_if(text, [](unsigned char character) { return character < ' '; });
  return text;
}

std::vector<unsigned> IdsInContext(const Representations& representations, int contextId,
                                   std::vector<unsigned> TIfcRepresentation::*list) {
  std::vector<unsigned> ids;
  for (const TIfcRepresentation& record : representations) {
    if (record.ContextId != static_cast<unsigned>(contextId)) continue;
    ids.insert(ids.end(), (record.*list).begin(), (record.*list).end());
  }
  return ids;
}

// The mandatory attributes that the record had to do without.
ErrorList FindGaps(const IfcObjectDefinition& object, const Representations& representations) {
  ErrorList lines;
  if (!object.m_GlobalId) lines.emplace_back("3> Attr. 'GlobalId' is not set");
  for (const TIfcRepresentation& record : representations) {
    if (record.ContextId == 0) lines.emplace_back("3> Attr. 'ContextOfItems' is not set");
  }
  return lines;
}

void LogBehindSummary(ErrorList lines, std::string_view kind, const std::string& globalId, ErrorList& errors) {
  if (lines.empty()) return;
  errors.push_back("2> " + std::string(kind) + " '" + globalId + "' has " + std::to_string(lines.size()) +
                   " creating errors");
  errors.splice(errors.end(), lines);
}

// What the logged reading makes, but without the texts of the type that those of the object replace.
ZEQ::AttributeTexts UnloggedTexts(const IfcObjectDefinition& object, const IfcTypeObject* type,
                                  ZEQ::AttributeTexts::NameOrder* order) {
  using ZEQ::AttributeTexts;
  std::vector<AttributeTexts::NamedText> texts;
  texts.reserve(ifc::InfoOf(object.type()).attributes.size() + 1 +
                (type ? ifc::InfoOf(type->type()).attributes.size() : 0));
  ZEQ::appendMissingTexts(object, texts);
  if (std::ranges::find(texts, std::string_view(kIdAttribute), &AttributeTexts::NamedText::first) == texts.end())
    texts.emplace_back(kIdAttribute, std::to_string(object.id()));
  if (type) ZEQ::appendMissingTexts(*type, texts);
  return order ? AttributeTexts(std::move(texts), *order) : AttributeTexts(std::move(texts));
}

}  // namespace

void TIfcRecord::ReadObject(const IfcObjectDefinition& object, const IfcObject* typed, std::string_view kind,
                            ErrorList* errors, ZEQ::AttributeTexts::NameOrder* order) {
  GlobalId = object.m_GlobalId.toString();
  IfcType = TypeNumberOf(object);
  TypeName = object.className();
  HasRepresentation = !IfcRepresentations.empty();

  const IfcTypeObject* type = ZEQ::TypeObjectOf(typed);
  if (const auto* product = As<IfcTypeProduct>(type)) HasTypeRepresentation = !product->m_RepresentationMaps.empty();
  ErrorList lines;
  if (errors) {
    lines = FindGaps(object, IfcRepresentations);
    if (type) ZEQ::convertProperties(*type, Attributes, &lines);
    Attributes.Set(kIdAttribute, std::to_string(object.id()));
    ZEQ::convertProperties(object, Attributes, &lines);
  } else {
    Attributes = UnloggedTexts(object, type, order);
  }

  m_names.clear();
  m_namesFollowTexts = true;

  if (errors) LogBehindSummary(std::move(lines), kind, GlobalId, *errors);
}

std::vector<std::string> TIfcRecord::AttrNames() const {
  if (!m_namesFollowTexts) return m_names;
  std::vector<std::string> names;
  names.reserve(Attributes.size() + 1);
  names.emplace_back(kIdAttribute);
  for (const auto& attribute : Attributes) names.push_back(attribute.first);
  return names;
}

void TIfcRecord::AddAttribute(const std::string& name, const std::string& value) {
  if (m_namesFollowTexts) m_names = AttrNames();
  m_namesFollowTexts = false;
  Attributes.Set(name, value);
  m_names.push_back(name);
}

const std::string& TIfcRecord::GetAttribute(const std::string& name) const {
  static const std::string none;
  const std::string* text = Attributes.Find(name);
  return text ? *text : none;
}

std::string TIfcRecord::GetAttributesAsJson() const {
  std::string json = "{";
  for (const auto& [name, value] : Attributes) {
    if (json.size() > 1) json += ',';
    ZEQ::AppendJsonString(json, name);
    json += ':';
    ZEQ::AppendJsonString(json, WithoutControlCharacters(value));
  }
  return json + '}';
}

bool TIfcRecord::InContext(unsigned contextId) const {
  return std::ranges::find(IfcRepresentations, contextId, &TIfcRepresentation::ContextId) != IfcRepresentations.end();
}

unsigned TIfcRecord::ContextItemCount(int contextId) const { return GetContextReprItems(contextId).size(); }

unsigned TIfcRecord::ContextMappedItemCount(int contextId) const {
  return IdsInContext(IfcRepresentations, contextId, &TIfcRepresentation::MappedItems).size();
}

std::vector<unsigned> TIfcRecord::GetContextReprItems(int contextId) const {
  return IdsInContext(IfcRepresentations, contextId, &TIfcRepresentation::Items);
}

}  // namespace ifcapi
