#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ZEQ {
class Tessellation;
}

namespace Qostra {

struct FoundElement;
struct GeoData;
struct IfcElement;
struct IfcStructure;

// Receives everything but the solids of a parse job, on the job's thread. Mesh ids hold for one job.
class IfcStorage {
 public:
  virtual ~IfcStorage() = default;

  // Adds the object, or replaces it when `update` is set.
  virtual void UpdateObject(const IfcStructure& structure, bool update) = 0;
  virtual void UpdateObject(const IfcElement& element, bool update) = 0;
  virtual void UpdateSolid3DObject(const IfcElement& element, bool update) = 0;
  // The tessellation must not be null; its children are not sent.
  virtual void UpdateTessellation(unsigned int id, const std::string& ownerGlobalId,
                                  const std::shared_ptr<ZEQ::Tessellation>& tessellation, bool flag) = 0;
  virtual void UpdateSubTessellation(unsigned int id, unsigned int subIndex, const std::string& ownerGlobalId,
                                     const std::shared_ptr<ZEQ::Tessellation>& tessellation) = 0;
  virtual void RemoveObjects(const std::map<std::string, IfcStructure>& structures) = 0;
  virtual void RemoveObjects(const std::map<std::string_view, FoundElement>& elements) = 0;
  virtual void UpdateAttributes(const std::map<std::string, std::string>& attributes) = 0;
  virtual void UpdateGeoData(const GeoData& geoData) = 0;
};

}  // namespace Qostra
