#pragma once

#include <string>
#include <string_view>

#include "ZEQIfcReader/IfcReaderOS/AttributeTexts.h"
#include "ifc/Forward.h"

namespace ifcapi {

// The attribute texts of a record. Those of an object read without a log wait for the object until all of them are
// needed, since a job mostly asks for a name and nothing else; until then a text that is asked for is made on its own.
// While they wait, the object must live.
class RecordTexts {
 public:
  RecordTexts() = default;
  explicit RecordTexts(ZEQ::AttributeTexts texts) : m_texts(std::move(texts)) {}
  // The texts of the object on top of those of its type, which may be null.
  RecordTexts(const IfcObjectDefinition& object, const IfcTypeObject* type) : m_object(&object), m_type(type) {}
  // A copy has its texts, so that it does not depend on the object.
  RecordTexts(const RecordTexts& other) : m_texts(other.Made()) {}
  RecordTexts& operator=(const RecordTexts& other) {
    if (this != &other) *this = RecordTexts(other);
    return *this;
  }
  RecordTexts(RecordTexts&&) noexcept = default;
  RecordTexts& operator=(RecordTexts&&) noexcept = default;
  ~RecordTexts() = default;

  bool AreWaiting() const { return m_object != nullptr; }

  // The empty text when there is none of that name.
  std::string Find(std::string_view name) const;
  // All texts, made for the caller while they wait.
  ZEQ::AttributeTexts Made() const;
  // Makes the texts for good. An order of names, if given, is the one kept from the record made before.
  void Make(ZEQ::AttributeTexts::NameOrder* order = nullptr);
  // Makes the texts first.
  ZEQ::AttributeTexts& Edit() {
    Make();
    return m_texts;
  }
  // Hands the texts to `use`, made for the call while they wait.
  template <class Use>
  void Visit(const Use& use) const {
    if (AreWaiting()) {
      use(Made());
    } else {
      use(m_texts);
    }
  }

 private:
  ZEQ::AttributeTexts m_texts;
  const IfcObjectDefinition* m_object = nullptr;  // Null once the texts are made.
  const IfcTypeObject* m_type = nullptr;
};

}  // namespace ifcapi
