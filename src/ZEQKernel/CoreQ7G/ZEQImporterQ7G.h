#pragma once

#include <array>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "ZEQKernel/ModelFormat.h"
#include "q7g/model/Mesh.h"
#include "q7g/model/Model.h"
#include "q7g/model/Solid.h"

namespace q7g {
class PrismMesher;
}  // namespace q7g

namespace ZEQ {

class IfcFacetedBRepConverter;
class Property;
class Tessellation;
struct Transformation;

namespace Q7G {
// The prompt of the string attribute that holds an item's identifier.
inline constexpr char ZEQ_ITEM_UID[] = "ZEQ_ITEM_UID";
}  // namespace Q7G

// Joins kernel models to the rest of the library: their files, their identifiers and their tessellation.
class ImporterQ7G {
 public:
  enum class Q7GFormat : int32_t { Native, ACIS, IGES, JT, Parasolid, STEP, STL, VRML, GRDECL, PointCloud, Undefined };

  static Q7GFormat GetFormat(ModelFormat::Enum format);
  static std::string GetItemTypeName(MbeSpaceType type);
  static std::vector<std::shared_ptr<const Property>> ReadProperties(MbAttributeContainer& container);

  // Attaches a new identifier where there is none.
  static std::string GetUid(MbAttributeContainer& container);
  static bool SetUid(MbAttributeContainer& container, const std::string& uid);
  // True when the container already had an identifier; otherwise it gets a new one.
  static bool CheckAttachUid(MbAttributeContainer& container);
  // True when the container had no identifier, and so got this one.
  static bool CheckAttachUid(MbAttributeContainer& container, const std::string& uid);
  // True when all items, nested items and faces already had one.
  static bool CheckAttachUid(MbModel& model);

  // Finishes the import of a file: an assembly that is the model's only item gives way to its items.
  static bool ImportModel(const std::string& path, Q7GFormat format, MbModel& model);
  // A damaged image gives false and leaves the model as it was.
  static bool ReadModel(const std::string& path, MbModel& model);
  static bool ReadModel(std::istream& input, MbModel& model);
  static bool WriteModel(const std::string& path, const MbModel& model);
  static bool WriteModel(std::ostream& output, const MbModel& model);

  // The sag that suits an object of this size.
  // Zero where single precision holds the box's coordinates to a tenth of a millimetre; otherwise a point near its
  // centre that a millimetre placement holds exactly, for `Tessellation::origin`. For a source that its use places
  // far from the origin, a thousandth of a millimetre.
  static std::array<double, 3> GetTessellationOrigin(const MbCube& box, double millimetresPerUnit,
                                                     bool isPlacedFar = false);
  static double GetTessellationPrecision(const MbCube& box);
  static double GetTessellationPrecision(const MbItem& item);
  static double GetTessellationPrecision(const MbModel& model);

  // These append to the tessellation: one edge range for each polyline and one face range for each grid.
  static void AddPointTessellation(Tessellation& tessellation, const MbCartPoint3D& point);
  static void AddPointsTessellation(Tessellation& tessellation, const std::vector<MbCartPoint3D>& points);
  static void AddVertexTessellation(Tessellation& tessellation, const MbVertex& vertex);
  static void AddApexTessellation(Tessellation& tessellation, const MbApex3D& apex);
  static void AddPolygonTessellation(Tessellation& tessellation, const MbPolygon3D& polygon);
  static void AddCurveTessellation(Tessellation& tessellation, const MbCurve3D& curve, const MbStepData& step);
  static void AddEdgeTessellation(Tessellation& tessellation, const MbEdge& edge, const MbStepData& step);
  // Normals that the grid lacks come from its triangles, wherever others would otherwise be out of place.
  static void AddGridTessellation(Tessellation& tessellation, const MbGrid& grid);
  static void AddMeshTessellation(Tessellation& tessellation, const MbMesh& mesh, bool grids, bool polygons,
                                  bool apexes);
  static void AddSurfaceTessellation(Tessellation& tessellation, const MbSurface& surface, const MbStepData& step,
                                     bool emptyFace);
  static void AddFaceTessellation(Tessellation& tessellation, const MbFace& face, const MbStepData& step,
                                  bool withEdges, bool emptyFace);
  static void AddSolidTessellation(Tessellation& tessellation, const MbSolid& solid, bool withEdges,
                                   const MbStepData& step);
  // What `AddSolidTessellation` and then `SimplifyEdgeTessellation` give, made straight from the layout of an
  // untouched prism into an empty tessellation. False, leaving the tessellation empty, unless the solid is such a prism
  // and meshes plainly: each face a grid of its corners, each corner with a key of its own.
  static bool AddPrismTessellation(Tessellation& tessellation, const MbSolid& solid, bool withEdges,
                                   const MbStepData& step, q7g::PrismMesher& mesher);
  static void AddSolidEdgesTessellation(Tessellation& tessellation, const MbSolid& solid, const MbStepData& step);
  static bool BuildSolidTessellation(SPtr<MbSolid> solid, Tessellation& tessellation, bool withEdges);
  // A negative sag stands for the one that suits the item.
  static void AddItemTessellation(Tessellation& tessellation, const MbItem& item, const MbStepData& step, bool grids,
                                  bool polygons, bool apexes);
  // Only the builder's triangles, and all its faces.
  static void AddTrianglesBRepTessellation(Tessellation& tessellation, const IfcFacetedBRepConverter& builder,
                                           const MbStepData& step, bool withEdges, bool emptyFace);
  static void AddBRepTessellation(Tessellation& tessellation, const IfcFacetedBRepConverter& builder,
                                  const MbStepData& step, bool withEdges, bool emptyFace);

  static void MakeGridFromTessellation(MbGrid& grid, const Tessellation& tessellation);
  static void MakeMeshFromTessellation(MbMesh& mesh, const Tessellation& tessellation);

  // The elements in the kernel's order, so with the translation at 12, 13 and 14. Never null.
  static std::shared_ptr<Transformation> ConvertTransformation(const MbMatrix3D& matrix);

  // Makes the segments index the face vertices, and adds the face vertices that this needs. Segments with an end at
  // no edge vertex are dropped, and the edges keep the rest.
  static void SimplifyEdgeTessellation(Tessellation& tessellation);
};

}  // namespace ZEQ
