#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcReader.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "ifc/StepReader.h"
#include "ifc/classes/IfcSite.h"

namespace ifcapi {
namespace {

std::shared_ptr<const BuildingModel> ReadModel(const std::string& path) {
  try {
    return ifc::ReadStepFile(path);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    throw std::runtime_error("File not loaded.");
  }
}

}  // namespace

TIfcReader::TIfcReader(const std::string& path) : TIfcReader(ReadModel(path)) {}

TIfcReader::TIfcReader(std::shared_ptr<const BuildingModel> model) : Model(std::move(model)) {
  const auto roots = GetByType<IfcRoot>();
  EntitiesByGuid = GlobalIdIndex(roots);
  const auto site = std::ranges::find_if(roots, [](const IfcRoot* root) { return Is<IfcSite>(root); });
  if (site != roots.end()) Site = As<IfcSite>(*site);
}

std::string TIfcReader::GetAllMessages() const {
  std::string text;
  for (const std::string& message : Messages()) text.append("\n").append(message);
  return text;
}

bool TIfcReader::IsTheSame(const TIfcReader& other) const {
  return Model->Header().schemaVersion == other.Model->Header().schemaVersion &&
         GetFileHeader() == other.GetFileHeader() && GetFileName() == other.GetFileName() &&
         GetFileDescription() == other.GetFileDescription();
}

bool IsSameFile(const TIfcReader* a, const TIfcReader* b) { return a == b || (a && b && a->IsTheSame(*b)); }

}  // namespace ifcapi
