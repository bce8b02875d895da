#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcTreeNode.h"

namespace ifcapi {

struct NoInterface {};

// Owns one record or none, and answers what elements and structures have in common. Copies are deep. An empty handle
// answers like an empty record. Returned references live as long as the record.
template <class Record, class Interface = NoInterface>
class RecordHandle : public Interface {
 public:
  const std::string& globalId() const { return record().GlobalId; }
  ZEQ::IfcTypes::Enum ifcType() const { return record().IfcType; }
  const std::string& typeName() const { return record().TypeName; }

  std::vector<std::string> GetAttrNames() const { return record().AttrNames(); }
  std::string GetAttribute(std::string_view name) const { return record().GetAttribute(name); }
  std::string GetAttributesAsJson() const { return m_record ? m_record->GetAttributesAsJson() : std::string(); }

  bool HasRepresentation() const { return record().HasRepresentation; }
  bool HasTypeRepresentation() const { return record().HasTypeRepresentation; }
  const Representations& GetRepresentations() const { return record().IfcRepresentations; }
  RepresentationIterator RepresentationBegin() const { return GetRepresentations().begin(); }
  RepresentationIterator RepresentationEnd() const { return GetRepresentations().end(); }
  std::size_t RepresentationCount() const { return GetRepresentations().size(); }

  bool InContext(unsigned id) const { return record().InContext(id); }
  unsigned ContextItemCount(int id) const { return record().ContextItemCount(id); }
  unsigned ContextMappedItemCount(int id) const { return record().ContextMappedItemCount(id); }
  std::vector<unsigned> GetContextReprItems(int id) const { return record().GetContextReprItems(id); }

 protected:
  RecordHandle() = default;
  explicit RecordHandle(std::unique_ptr<Record> record) : m_record(std::move(record)) {}
  RecordHandle(const RecordHandle& other) : m_record(other.CopyOfRecord()) {}
  RecordHandle(RecordHandle&&) noexcept = default;
  RecordHandle& operator=(RecordHandle&&) noexcept = default;
  ~RecordHandle() = default;

  RecordHandle& operator=(const RecordHandle& other) {
    if (this != &other) m_record = other.CopyOfRecord();
    return *this;
  }

  const Record& record() const { return m_record ? *m_record : EmptyRecord(); }
  Record* heldRecord() const { return m_record.get(); }

 private:
  friend struct RecordAccess;

  static const Record& EmptyRecord() {
    static const Record empty;
    return empty;
  }

  std::unique_ptr<Record> CopyOfRecord() const { return m_record ? std::make_unique<Record>(*m_record) : nullptr; }

  std::unique_ptr<Record> m_record;
};

// For the code that builds and links a tree; everything else asks the handles.
struct RecordAccess {
  // Null for an empty handle.
  template <class Record, class Interface>
  static Record* Of(const RecordHandle<Record, Interface>& handle) {
    return handle.heldRecord();
  }
};

}  // namespace ifcapi
