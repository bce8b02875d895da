/*
 * Fills and queries what element and structure records have in common. ReadObject takes identity
 * and attributes from an IFC object: with a log it converts them at once, without one it leaves
 * m_texts bound to the object and its type. While m_namesFollowTexts is set, the name list is
 * derived from the texts; AddAttribute turns it into a list of its own. The context queries gather
 * ids from the representations in their stored order.
 */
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
  // The parameter is unsigned so that the bytes of multi-byte UTF-8 characters, 0x80 and above, do
  // not count as negative and get erased.
  std::erase_if(text, [](unsigned char character) { return character < ' '; });
  return text;
}

// `list` selects Items or MappedItems. Records of the same context are joined in order, and an id
// that occurs twice stays twice, so the counts include repeats.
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
    // Context id 0 stands for a representation without a context.
    if (record.ContextId == 0) lines.emplace_back("3> Attr. 'ContextOfItems' is not set");
  }
  return lines;
}

// Writes the summary before the details, which are moved over node by node. The count has to be
// taken before the splice, which empties `lines`.
void LogBehindSummary(ErrorList lines, std::string_view kind, const std::string& globalId, ErrorList& errors) {
  if (lines.empty()) return;
  errors.push_back("2> " + std::string(kind) + " '" + globalId + "' has " + std::to_string(lines.size()) +
                   " creating errors");
  errors.splice(errors.end(), lines);
}

}  // namespace

void TIfcRecord::ReadObject(const IfcObjectDefinition& object, const IfcObject* typed, std::string_view kind,
                            ErrorList* errors) {
  GlobalId = object.m_GlobalId.toString();
  IfcType = TypeNumberOf(object);
  TypeName = object.className();
  HasRepresentation = !IfcRepresentations.empty();

  const IfcTypeObject* type = ZEQ::TypeObjectOf(typed);
  if (const auto* product = As<IfcTypeProduct>(type)) HasTypeRepresentation = !product->m_RepresentationMaps.empty();
  m_names = {};
  m_namesFollowTexts = true;
  if (!errors) {
    m_texts = RecordTexts(object, type);
    return;
  }

  ErrorList lines = FindGaps(object, IfcRepresentations);
  ZEQ::AttributeTexts texts;
  // The order decides which text wins: the type's come first, then the object's id, then the
  // object's own, each replacing an earlier text of the same name.
  if (type) ZEQ::convertProperties(*type, texts, &lines);
  texts.Set(kIdAttribute, std::to_string(object.id()));
  ZEQ::convertProperties(object, texts, &lines);
  m_texts = RecordTexts(std::move(texts));
  LogBehindSummary(std::move(lines), kind, GlobalId, *errors);
}

// Texts named GlobalId, Name and id are listed as id, GlobalId, Name, id; adding Name afterwards
// appends a second Name.
std::vector<std::string> TIfcRecord::AttrNames() const {
  if (!m_namesFollowTexts) return *m_names;
  std::vector<std::string> names;
  m_texts.Visit([&names](const ZEQ::AttributeTexts& texts) {
    names.reserve(texts.size() + 1);
    names.emplace_back(kIdAttribute);
    for (const auto& text : texts) names.push_back(text.first);
  });
  return names;
}

void TIfcRecord::AddAttribute(const std::string& name, const std::string& value) {
  // The derived names must be fixed before the new text is set, or a new name would be listed
  // twice: once among the derived ones and once at the end.
  if (m_namesFollowTexts) m_names.Edit() = AttrNames();
  m_namesFollowTexts = false;
  m_texts.Edit().Set(name, value);
  m_names.Edit().push_back(name);
}

std::string TIfcRecord::GetAttributesAsJson() const {
  std::string json = "{";
  m_texts.Visit([&json](const ZEQ::AttributeTexts& texts) {
    for (const auto& [name, value] : texts) {
      // A size above 1 means that something follows the brace, so a comma is due. No texts give
      // "{}".
      if (json.size() > 1) json += ',';
      ZEQ::AppendJsonString(json, name);
      json += ':';
      ZEQ::AppendJsonString(json, WithoutControlCharacters(value));
    }
  });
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
