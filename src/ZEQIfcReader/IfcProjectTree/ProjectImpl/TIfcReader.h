#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/GlobalIdIndex.h"
#include "ZEQIfcTypes/ZEQIfcTypes.h"
#include "ifc/Model.h"
#include "ifc/classes/IfcRoot.h"

namespace ifcapi {

// An open IFC file with lookups by class and by GlobalId. It never changes, and the entities that it hands out are
// valid as long as it lives.
class TIfcReader {
 public:
  // A missing or damaged file gives a reader with messages. Throws "File not loaded." only when reading breaks off,
  // and std::bad_alloc when memory runs out.
  explicit TIfcReader(const std::string& path);
  // The model must not be null.
  explicit TIfcReader(std::shared_ptr<const BuildingModel> model);
  TIfcReader(const TIfcReader&) = delete;
  TIfcReader& operator=(const TIfcReader&) = delete;

  const BuildingModel& GetModel() const { return *Model; }
  const IfcProject* GetProject() const { return Model->getIfcProject(); }
  // The site with the lowest STEP number, or null.
  const IfcSite* GetIfcSite() const { return Site; }
  std::size_t GlobalIdCount() const { return EntitiesByGuid.size(); }

  const std::string& GetFileName() const { return Model->Header().name; }
  const std::string& GetFileHeader() const { return Model->Header().text; }
  const std::string& GetFileDescription() const { return Model->Header().description; }
  const std::string& GetIfcSchema() const { return Model->Header().schema; }

  // What was wrong with the file, one line each.
  const std::vector<std::string>& Messages() const { return Model->Errors(); }
  // Every message behind a line feed.
  std::string GetAllMessages() const;

  // Compares with the file name in the header.
  bool IsTheSame(const std::string& path) const { return path == GetFileName(); }
  // Compares the headers and no entity.
  bool IsTheSame(const TIfcReader& other) const;

  // The entities of the class and its subclasses by ascending STEP number. Each call walks the whole model.
  template <class T>
  std::vector<const T*> GetByType() const {
    return Model->All<T>();
  }

  // Null when there is none or it is no `T`. Of entities that share a GlobalId, the lowest STEP number counts.
  template <class T>
  const T* GetByGUid(std::string_view guid) const {
    return As<T>(EntitiesByGuid.Find(guid));
  }

 private:
  std::shared_ptr<const BuildingModel> Model;
  GlobalIdIndex EntitiesByGuid;
  const IfcSite* Site = nullptr;
};

// Whether two readers, either of which may be null, hold the same file: the same reader, or equal headers.
bool IsSameFile(const TIfcReader* a, const TIfcReader* b);

// The number of the object's exact class in the type catalogue.
inline IfcType::Enum TypeNumberOf(const BuildingObject& object) { return static_cast<IfcType::Enum>(object.type()); }

// Whether the entity, which must not be null, is of that class or of a subclass.
inline bool isIfcClassOrParent(const BuildingObject* entity, IfcType::Enum type) {
  return IfcType::IsEqualTypeWithParentTo(TypeNumberOf(*entity), type);
}

}  // namespace ifcapi
