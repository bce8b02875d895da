/*
 * Writes the IFC entities that the geometry tests need. The helpers put their arguments into STEP
 * text unchanged and mostly return a reference to the entity they added, so calls can be nested
 * from the inside out. Styles, colour maps and openings point at something that exists already,
 * which is why those helpers return the item they were given, or nothing. The three ways to write
 * a cube share one numbering of the corners, so that tests can compare them side by side or name
 * single faces.
 */
#pragma once

#include <gmock/gmock.h>

#include <vector>

#include "support/IfcFile.h"
#include "support/TestHost.h"

// An IFC file with short ways to write boxes, maps, openings and styles. Coordinates are texts such as "1.,2.,3.".
class ShapeFile : public IfcFile {
 public:
  using IfcFile::IfcFile;

  std::string Point(const std::string& at) { return Add("IFCCARTESIANPOINT((" + at + "))"); }
  // Both directions are left out, which in IFC means that the axes are those of the parent.
  std::string Axes(const std::string& at) { return Add("IFCAXIS2PLACEMENT3D(" + Point(at) + ",$,$)"); }
  // The `$` for the parent makes the placement absolute, so `at` counts from the origin of the
  // file and not from the storey.
  std::string Place(const std::string& at) { return Add("IFCLOCALPLACEMENT($," + Axes(at) + ")"); }

  // `corner` is the lowest corner and the block grows from it along the positive axes: size
  // "1.,1.,1." at "-1.,0.,0." spans -1 to 0 in x.
  std::string Block(const std::string& size, const std::string& corner = "0.,0.,0.") {
    return Add("IFCBLOCK(" + Axes(corner) + "," + size + ")");
  }

  // `items` is one reference or several joined by commas. The map's own origin adds no offset, so
  // Mapped alone decides where a use lands.
  std::string Map(const std::string& items) {
    return Add("IFCREPRESENTATIONMAP(@origin," + Add("IFCSHAPEREPRESENTATION(@context,'Body','CSG',(" + items + "))") +
               ")");
  }

  // Scales, then mirrors if `axisX` says so, then moves.
  std::string Mapped(const std::string& map, const std::string& to = "0.,0.,0.", const std::string& scale = "1.",
                     const std::string& axisX = "1.,0.,0.") {
    // The Y axis and `@up` stay fixed, so an `axisX` of "-1.,0.,0." makes the axes left-handed and
    // mirrors the items. With a scale of 2, a point at x = 100 then lands at -200 before `to` is
    // added.
    const std::string axes = Add("IFCDIRECTION((" + axisX + "))") + "," + Add("IFCDIRECTION((0.,1.,0.))");
    const std::string target =
        Add("IFCCARTESIANTRANSFORMATIONOPERATOR3D(" + axes + "," + Point(to) + "," + scale + ",@up)");
    return Add("IFCMAPPEDITEM(" + map + "," + target + ")");
  }

  void AddOpening(const std::string& element, const std::string& items, const std::string& at = "0.,0.,0.") {
    // The opening has an absolute placement, not one relative to its element, so `at` does not
    // follow an element that stands elsewhere.
    const std::string placement = Place(at);
    const std::string opening =
        Add("IFCOPENINGELEMENT(@guid,$,'Opening',$,$," + placement + "," + AddShape(items) + ")");
    Add("IFCRELVOIDSELEMENT(@guid,$,$,$," + element + "," + opening + ")");
  }

  // `name` goes in as it stands, so a name that is given must bring its own quotes; `$` leaves the
  // attribute unset.
  std::string Style(const std::string& rgb, const std::string& transparency = "$", const std::string& name = "$") {
    const std::string shading =
        Add("IFCSURFACESTYLESHADING(" + Add("IFCCOLOURRGB($," + rgb + ")") + "," + transparency + ")");
    return Add("IFCSURFACESTYLE(" + name + ",.BOTH.,(" + shading + "))");
  }

  // Gives the item.
  std::string Styled(const std::string& item, const std::string& styles) {
    Add("IFCSTYLEDITEM(" + item + ",(" + styles + "),$)");
    return item;
  }

  // The cube from 0 to 100, as twelve triangles.
  std::string TriangulatedCube() {
    std::string triangles;
    for (const auto& [a, b, c] : kCubeTriangles) {
      triangles += (triangles.empty() ? "(" : ",(") + std::to_string(a) + "," + std::to_string(b) + "," +
                   std::to_string(c) + ")";
    }
    return Add("IFCTRIANGULATEDFACESET(" + CubeCorners() + ",$,.T.,(" + triangles + "))");
  }

  // The same triangles as the faces of a faceted B-rep.
  std::string FacetedCube() {
    std::vector<std::string> corners;
    // These must be in the order of CubeCorners, because kCubeTriangles serves both.
    for (const char* at : {"0.,0.,0.", "100.,0.,0.", "100.,100.,0.", "0.,100.,0.", "0.,0.,100.", "100.,0.,100.",
                           "100.,100.,100.", "0.,100.,100."}) {
      corners.push_back(Point(at));
    }
    std::string faces;
    for (const auto& [a, b, c] : kCubeTriangles) {
      // The table counts from 1 as IFC does, hence the - 1. Neighbouring faces refer to the same
      // point entities.
      const std::string loop =
          Add("IFCPOLYLOOP((" + corners[a - 1] + "," + corners[b - 1] + "," + corners[c - 1] + "))");
      faces += (faces.empty() ? "" : ",") + Add("IFCFACE((" + Add("IFCFACEOUTERBOUND(" + loop + ",.T.)") + "))");
    }
    return Add("IFCFACETEDBREP(" + Add("IFCCLOSEDSHELL((" + faces + "))") + ")");
  }

  // The same cube of these faces, such as "1,4,3,2".
  std::string PolygonalCube(std::initializer_list<std::string> loops) {
    std::string faces;
    for (const std::string& loop : loops)
      faces += (faces.empty() ? "" : ",") + Add("IFCINDEXEDPOLYGONALFACE((" + loop + "))");
    return Add("IFCPOLYGONALFACESET(" + CubeCorners() + ",$,(" + faces + "))");
  }

  // With its bottom as two triangles.
  std::string PolygonalCube() {
    return PolygonalCube({"1,3,2", "1,4,3", "5,6,7,8", "1,2,6,5", "2,3,7,6", "3,4,8,7", "4,1,5,8"});
  }

  // Gives the face set.
  std::string Coloured(const std::string& faceSet, const std::string& colours, const std::string& indices) {
    // `indices` holds one number per face of the set, counting from 1 into `colours`. The map
    // refers to the face set and not the other way round, so the face set itself remains the item
    // to draw.
    Add("IFCINDEXEDCOLOURMAP(" + faceSet + ",0.5," + Add("IFCCOLOURRGBLIST((" + colours + "))") + ",(" + indices +
        "))");
    return faceSet;
  }

 private:
  // Two triangles per side, wound to face outwards, in the order bottom, top, y = 0, x = 100, y =
  // 100, x = 0. Colour and normal lists in the tests go by this order.
  static constexpr int kCubeTriangles[][3] = {{1, 3, 2}, {1, 4, 3}, {5, 6, 7}, {5, 7, 8}, {1, 2, 6}, {1, 6, 5},
                                              {2, 3, 7}, {2, 7, 6}, {3, 4, 8}, {3, 8, 7}, {4, 1, 5}, {4, 5, 8}};

  // The bottom runs anticlockwise from the origin and the top repeats it, so corner n + 4 lies
  // above corner n.
  std::string CubeCorners() {
    return Add(
        "IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(100.,0.,0.),(100.,100.,0.),(0.,100.,0.),"
        "(0.,0.,100.),(100.,0.,100.),(100.,100.,100.),(0.,100.,100.)))");
  }
};

// Compares the six values, lowest corner first, each to within 0.01.
inline auto BoxIs(const test_host::Bounds& bounds) { return testing::Pointwise(testing::DoubleNear(1e-2), bounds); }

// Gives one entry per placed mesh in the order they are held, so a colour that is used twice is
// listed twice.
inline std::vector<unsigned> ColorsOf(const test_host::Node& node) {
  std::vector<unsigned> colors;
  for (const test_host::PlacedMesh& mesh : node.meshes) colors.push_back(mesh.color);
  return colors;
}
