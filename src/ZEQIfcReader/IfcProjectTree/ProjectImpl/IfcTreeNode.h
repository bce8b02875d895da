#pragma once

#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/OnDemand.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/RecordTexts.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcRepresentation.h"
#include "ZEQIfcTypes/ZEQIfcTypes.h"
#include "ifc/Forward.h"

namespace ZEQ {
class VariantMap;
}

namespace ifcapi {

// Lines of an error log. Wherever a pointer to one is taken, null switches the logging off.
using ErrorList = std::list<std::string>;

// Who an element or a structure is.
struct IfcTreeNode {
  std::string GlobalId;  // In UTF-8, exactly as the model holds it.
  ZEQ::IfcTypes::Enum IfcType = ZEQ::IfcTypes::UNDEFINED;
  std::string TypeName;
};

// What the records of elements and structures share: attributes as texts, and representations.
struct TIfcRecord : IfcTreeNode {
  // The empty text when there is no such attribute.
  std::string GetAttribute(std::string_view name) const { return m_texts.Find(name); }

  // One JSON object of texts. Control characters are dropped from the values.
  std::string GetAttributesAsJson() const;

  bool InContext(unsigned contextId) const;
  unsigned ContextItemCount(int contextId) const;
  unsigned ContextMappedItemCount(int contextId) const;
  std::vector<unsigned> GetContextReprItems(int contextId) const;

  // For a record read from IFC: "id", then every name in ascending order, "id" again among them, then the names of
  // texts added later, in the order they came.
  std::vector<std::string> AttrNames() const;
  // Adds a text, or replaces that of the same name, and lists its name last, even if it is listed already.
  void AddAttribute(const std::string& name, const std::string& value);

  // Makes the texts that wait for the IFC object, which must still live. An order of names, if given, is the one
  // kept from the record made before.
  void MakeTexts(ZEQ::AttributeTexts::NameOrder* order) { m_texts.Make(order); }

  Representations IfcRepresentations;

 protected:
  TIfcRecord() = default;
  explicit TIfcRecord(const ZEQ::VariantMap& map);

  // Reads the identity and the attributes of `object` on top of those of the type of `typed`, which may be null.
  // The representations must be in place. `kind` names the record in the line that sums up its errors. Without a log
  // the texts wait for the object, which must then live until they are made or the record is copied.
  void ReadObject(const IfcObjectDefinition& object, const IfcObject* typed, std::string_view kind, ErrorList* errors);

  RecordTexts m_texts;
  // The names as listed, unless they follow from the texts. A record read from IFC lists none of its own until a
  // text is added: its names would only copy those of its texts.
  OnDemand<std::vector<std::string>> m_names;
  bool m_namesFollowTexts = false;

 public:
  // The flags come last, where those of a derived record can share their word.
  bool HasRepresentation = false;
  bool HasTypeRepresentation = false;
};

}  // namespace ifcapi
