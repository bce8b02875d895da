#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/RecordTexts.h"

#include <algorithm>

#include "ZEQIfcReader/IfcReaderOS/ZEQIfcPropertyConverter.h"
#include "ifc/classes/IfcObjectDefinition.h"
#include "ifc/classes/IfcTypeObject.h"

namespace ifcapi {
namespace {

constexpr std::string_view kIdAttribute = "id";

// The object's texts, then "id", then each text of the type whose name is still missing: what reading with a log
// ends with, without the texts of the type that those of the object replace.
ZEQ::AttributeTexts TextsOf(const IfcObjectDefinition& object, const IfcTypeObject* type,
                            ZEQ::AttributeTexts::NameOrder* order) {
  using ZEQ::AttributeTexts;
  std::vector<AttributeTexts::NamedText> texts;
  texts.reserve(ifc::InfoOf(object.type()).attributes.size() + 1 +
                (type ? ifc::InfoOf(type->type()).attributes.size() : 0));
  ZEQ::appendMissingTexts(object, texts);
  if (std::ranges::find(texts, kIdAttribute, &AttributeTexts::NamedText::first) == texts.end())
    texts.emplace_back(kIdAttribute, std::to_string(object.id()));
  if (type) ZEQ::appendMissingTexts(*type, texts);
  return order ? AttributeTexts(std::move(texts), *order) : AttributeTexts(std::move(texts));
}

}  // namespace

std::string RecordTexts::Find(std::string_view name) const {
  if (!AreWaiting()) {
    const std::string* text = m_texts.Find(name);
    return text ? *text : std::string();
  }
  if (std::string text = ZEQ::attributeText(*m_object, name); !text.empty()) return text;
  if (name == kIdAttribute) return std::to_string(m_object->id());
  return m_type ? ZEQ::attributeText(*m_type, name) : std::string();
}

ZEQ::AttributeTexts RecordTexts::Made() const { return AreWaiting() ? TextsOf(*m_object, m_type, nullptr) : m_texts; }

void RecordTexts::Make(ZEQ::AttributeTexts::NameOrder* order) {
  if (!AreWaiting()) return;
  m_texts = TextsOf(*m_object, m_type, order);
  m_object = nullptr;
  m_type = nullptr;
}

}  // namespace ifcapi
