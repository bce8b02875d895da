#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Qostra/Parser/TessellationJob.h"
#include "ZEQIfcReader/IfcProjectTree/IfcSolidInstanceRef.h"
#include "ZEQIfcReader/IfcProjectTree/IfcTessellator.h"
#include "ZEQIfcReader/IfcReaderOS/ConversionSettings.h"

namespace ifcapi {
class IfcTranslator;
class TIfcElement;
class TIfcStructureInterface;
}  // namespace ifcapi

namespace Qostra {

class IfcSolidStorage;
class IfcStorage;

// The solids of one structure or element. The box and the placements lead to millimetres.
struct IfcSolidData {
  std::vector<std::vector<char>> buffers;
  std::array<double, 6> box{};
  std::vector<std::array<double, 16>> placements;
};

struct TessellationResult {
  int state = 0;  // QostraState bits.
  std::vector<MeshTessellation> meshes;
  bool hasStoredSolids = false;
};

// Turns structures and elements into references to meshes, which it sends to the storage once each, and into solids,
// which it stores. One thread uses a creator.
class IfcTessellationCreator {
 public:
  // The translator must be loaded. Either storage may be null, and then gets nothing.
  IfcTessellationCreator(std::shared_ptr<ifcapi::IfcTranslator> translator, TessellationCreatorParams params,
                         std::shared_ptr<IfcStorage> storage, std::shared_ptr<IfcSolidStorage> solidStorage,
                         bool checkSolids);

  TessellationResult CreateTessellation(const ifcapi::TIfcStructureInterface& structure, TessellationJob& job);
  // An exception among the element's items becomes a state bit, and what was made before it is kept.
  TessellationResult CreateTessellation(const ifcapi::TIfcElement& element, TessellationJob& job);

  IfcColor GetMeshTessellationColor(ifcapi::IfcType::Enum type, const ifcapi::IfcSolidInstanceRef& instance,
                                    StyleColors& styles) const;

  // Spaces and openings are not drawn.
  static bool IsIgnoredType(ifcapi::IfcType::Enum type);
  static bool ContainsIfcType(ifcapi::IfcType::Enum type, const std::vector<ifcapi::IfcType::Enum>& types);
  // By the exact class; grey for most.
  static IfcColor GetStandardColor(ifcapi::IfcType::Enum type);

  // Minimum x, y, z, then maximum x, y, z of the box as placed, rounded outward to single precision.
  static std::array<double, 6> GetSolidDimensions(const MbCube& box, const std::array<double, 16>& placement);
  static std::array<double, 6> GetSolidDimensions(const ZEQ::BoundingBox& box, const std::array<double, 16>& placement);
  // The 16 values of the matrix go column by column. The result is rounded to single precision.
  static std::array<double, 3> GetTransformedPoint(float x, float y, float z, const std::vector<double>& matrix);

  struct Error {
    int code;  // A QostraState bit.
    std::string text;
  };

  // What went wrong with the last structure or element.
  std::vector<Error> errors;

 private:
  using Instance = ifcapi::IfcSolidInstanceRef;

  // The structure or element in hand, and what has been made of it so far.
  struct Object {
    TessellationJob& job;
    ifcapi::IfcType::Enum type;
    const std::string& globalId;
    bool uniqueItems;  // No other object is expected to use its items.
    TessellationResult result;
    IfcSolidData solidData;
    // Of the items that it took to be its own, where it has several instances: the place of each one's image among
    // its buffers, and the solid's box.
    std::unordered_map<unsigned, std::pair<size_t, MbCube>> ownImages;
    bool keepsOwnImages = false;
  };

  // What one of the ways to mesh an item gives. Without a tessellation the way does not apply, or failed.
  struct ItemGeometry {
    std::shared_ptr<ZEQ::Tessellation> tessellation;
    std::shared_ptr<ifcapi::IfcSolid> solid;
  };

  template <class Compose>
  std::vector<Instance> CreateInstances(Object& object, bool hasRepresentation, const Compose& compose);
  void CreateTessellationsBase(const std::vector<Instance>& instances, Object& object);
  void AddCutInstance(const Instance& instance, Object& object);
  void AddFirstInstance(const Instance& instance, Object& object);
  void AddLaterInstance(const Instance& instance, Object& object);
  TessellationResult Finish(Object& object);

  int StateOf(const ItemGeometry& geometry) const;
  SolidImage ImageOf(const ItemGeometry& geometry) const;
  // For a later instance of an item whose image the job did not keep.
  SolidImage ImageAgain(const Instance& instance, const Object& object);
  // Whether the solid was stored.
  static bool ProcessSolid(SolidImage image, const Instance& instance, Object& object);

  using PartColors = std::vector<std::shared_ptr<ZEQ::Tessellation::Color>>;
  // Gives the colours of the parts in which the mesh was sent; none when it was sent whole.
  PartColors SendMesh(unsigned meshId, const std::shared_ptr<ZEQ::Tessellation>& mesh, const Object& object) const;
  void AddReferences(unsigned meshId, const PartColors& parts, const Instance& instance, Object& object);
  MeshTessellation CreateMesh(unsigned meshId, const Instance& instance, const Object& object, unsigned part = 0,
                              bool isPart = false);
  MeshTessellation CreateSubMesh(unsigned meshId, unsigned subMeshId, const Instance& instance,
                                 const ZEQ::Tessellation::Color* color, const Object& object);
  // The mesh with the parts that the instance places far from the origin moved so that its placement in floats puts
  // them where they belong; the mesh itself when no part needs it.
  static std::shared_ptr<ZEQ::Tessellation> NearItsUse(const std::shared_ptr<ZEQ::Tessellation>& mesh,
                                                       const Instance& instance, const Object& object);
  // The placement of one use of a part of a mesh as the host gets it. Where the vertices that were sent cannot serve
  // it, a copy that can is sent, and `meshId` becomes the copy's.
  std::array<double, 16> PlaceReference(unsigned& meshId, unsigned part, bool isPart, const Instance& instance,
                                        const Object& object);

  // The geometry of the instance's item, with meshes made to suit where the instance places them.
  ItemGeometry CreatePlacedGeometry(const Instance& instance, const Object& object);
  // The ways to mesh an item, in the order in which they are tried.
  ItemGeometry CreateGeometry(ifcapi::IfcType::Enum type, const Instance& instance);
  ItemGeometry CreateSolidGeometry(ifcapi::IfcType::Enum type, const Instance& instance);
  bool IsThinBar(ifcapi::IfcType::Enum type, const Instance& instance) const;
  std::shared_ptr<ZEQ::Tessellation> GetCurveTessellations(ifcapi::IfcType::Enum type, const Instance& instance);
  ItemGeometry GetTessellationsWithMeshProcessor(ifcapi::IfcType::Enum type, const Instance& instance);
  ItemGeometry GetTessellationsFromTriangulatedFaceSet(const Instance& instance);
  ItemGeometry GetTessellationsFromPolygonalFaceSet(const Instance& instance);
  ItemGeometry GetTessellations(const Instance& instance);
  ItemGeometry Tessellate(std::shared_ptr<ifcapi::IfcSolid> solid);
  void SimplifyEdges(ZEQ::Tessellation& tessellation) const;

  std::shared_ptr<ifcapi::IfcTranslator> m_translator;
  ifcapi::IfcTessellator m_tessellator;
  std::shared_ptr<IfcSolidStorage> m_solidStorage;
  std::shared_ptr<IfcStorage> m_storage;
  bool m_checkSolids;
  TessellationCreatorParams m_params;
};

}  // namespace Qostra
