#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "ifc/Arena.h"
#include "ifc/Entity.h"
#include "ifc/EntityIndex.h"

namespace ifc {

// `Ifc2x3` stands for every older schema too, `Later` for IFC4X2 and its successors.
enum class SchemaVersion { Unknown, Ifc2x3, Ifc4, Ifc4x1, Later };

// The header section of a file, in UTF-8. The items of a list field are joined by ", ".
struct FileHeader {
  std::string text;  // All statements of the section as they are written, one to a line.
  std::string description;
  std::string implementationLevel;
  std::string name;
  std::string timeStamp;
  std::string author;
  std::string organization;
  std::string preprocessorVersion;
  std::string originatingSystem;
  std::string authorization;
  std::string schema;  // As the file spells it, such as "IFC2X3".
  SchemaVersion schemaVersion = SchemaVersion::Unknown;
};

}  // namespace ifc

// The content of one IFC file. It owns every entity, never changes, and may be read from several threads at once.
class BuildingModel {
 public:
  BuildingModel(ifc::FileHeader header, ifc::Arena arena, ifc::EntityIndex index, std::vector<std::string> errors);

  const ifc::FileHeader& Header() const { return m_header; }

  // What was wrong with the file: one line each, in UTF-8.
  const std::vector<std::string>& Errors() const { return m_errors; }

  // In ascending order of id.
  std::span<const BuildingEntity* const> Entities() const { return m_index.Entities(); }

  // The entity with that id, or null.
  const BuildingEntity* Find(int id) const { return m_index.Find(id); }

  // The entities of class `T` and its subclasses in ascending order of id. Each call walks the whole model.
  template <class T>
  std::vector<const T*> All() const {
    // Whether a type counts is worked out once for each type of the schema, not once for each entity.
    std::array<bool, ifc::kTypeCount + 1> counts;
    for (std::size_t type = 0; type < counts.size(); ++type)
      counts[type] = ifc::IsA(static_cast<ifc::Type>(type), ifc::kTypeOf<T>);
    const std::span<const BuildingEntity* const> entities = Entities();
    std::vector<const T*> found;
    for (std::size_t position = 0; position < m_types.size(); ++position) {
      if (counts[static_cast<std::size_t>(m_types[position])])
        found.push_back(static_cast<const T*>(entities[position]));
    }
    return found;
  }

  // The project with the lowest id, or null.
  const IfcProject* getIfcProject() const { return m_project; }

 private:
  ifc::FileHeader m_header;
  ifc::Arena m_arena;
  ifc::EntityIndex m_index;
  std::vector<std::string> m_errors;
  ifc::BulkVector<ifc::Type> m_types;  // Of each entity, so that a search by class need not touch the entities.
  const IfcProject* m_project = nullptr;
};
