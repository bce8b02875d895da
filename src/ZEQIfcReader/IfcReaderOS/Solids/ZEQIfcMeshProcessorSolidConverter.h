#pragma once

#include <functional>

#include "ZEQIfcReader/IfcReaderOS/ConversionSettings.h"
#include "ifc/Forward.h"
#include "q7g/model/Mesh.h"
#include "q7g/model/Solid.h"

namespace ZEQ {
class IfcFacetedBRepConverter;
}

namespace ZEQ::solid {

// Makes the solid of a builder that has collected its faces and edges: one of the two classes below.
using MeshPolicy = std::function<SPtr<MbSolid>(const IfcFacetedBRepConverter&)>;

// The faces as they are. Without any, the solid has an empty shell.
struct DefaultMeshProcessorConverter {
  SPtr<MbSolid> operator()(const IfcFacetedBRepConverter& builder) const;
};

// Lets the kernel's mesh processor merge the facets that lie in one plane. A failure gives null.
class IfcMeshProcessorSolidConverter {
 public:
  explicit IfcMeshProcessorSolidConverter(Qostra::MeshSimplificationImplParams settings)
      : m_settings(std::move(settings)) {}

  SPtr<MbSolid> operator()(const IfcFacetedBRepConverter& builder) const {
    return ConvertFacetedBRepSolid_Impl(builder);
  }
  // The faces as they are, unless the settings are enabled.
  SPtr<MbSolid> ConvertFacetedBRepSolid_Impl(const IfcFacetedBRepConverter& builder) const;
  // These two work whether the settings are enabled or not.
  SPtr<MbSolid> ConvertTriangulatedFaceSetSolid(const IfcTriangulatedFaceSet& faceSet) const;
  SPtr<MbSolid> ProcessMeshProcessor(const SPtr<MbCollection>& collection) const;

 private:
  Qostra::MeshSimplificationImplParams m_settings;
};

}  // namespace ZEQ::solid
