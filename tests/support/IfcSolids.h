/*
 * Writes solids as IFC text, converts them and checks the kernel body that results. Shell goes
 * down through Face, PolyBound and Points to Point, and children are added first, since a parent
 * names them by the references they return. Convert then reads the file again and hands the item
 * it finds to the converter. IsBodyOf and Spans check the solid and say in their failure what was
 * wrong.
 */
#pragma once

#include <gtest/gtest.h>

#include "ZEQIfcReader/IfcReaderOS/Solids/ZEQIfcConverter.h"
#include "base/NumberText.h"
#include "ifc/classes/IfcRepresentationItem.h"
#include "q7g/meshing/MassProperties.h"
#include "support/IfcFile.h"
#include "support/ShellMesh.h"

// An IFC file with short ways to write geometry. Each function gives the reference of what it adds.
class GeometryFile : public IfcFile {
 public:
  using IfcFile::IfcFile;
  using Polygon = std::vector<MbCartPoint3D>;

  static std::string List(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ",") + item;
    return "(" + text + ")";
  }
  static std::string Flag(bool value) { return value ? ".T." : ".F."; }
  static std::string Number(double value) { return base::ShortestText(value); }

  std::string Entity(const std::string& name, const std::vector<std::string>& attributes) {
    return Add("IFC" + name + List(attributes));
  }
  // Equal points are one entity.
  std::string Point(const MbCartPoint3D& p) {
    // PointIndex has to number the points in the order they are first seen, so that m_references
    // stays in step with it: the third distinct point is number 2 and its reference is
    // m_references[2]. Adding a point to only one of the two would break later lookups.
    const auto [number, isNew] = m_points.Add(p);
    if (isNew) m_references.push_back(Entity("CARTESIANPOINT", {List({Number(p.x), Number(p.y), Number(p.z)})}));
    return m_references[number];
  }
  std::string Direction(const MbVector3D& v) {
    return Entity("DIRECTION", {List({Number(v.x), Number(v.y), Number(v.z)})});
  }
  std::string Placement(const MbCartPoint3D& origin, const MbVector3D& z = {0, 0, 1}) {
    // The X axis is the one that MbPlacement3D picks for this origin and Z, so the file agrees
    // with a kernel placement made from the same two values.
    return Entity("AXIS2PLACEMENT3D", {Point(origin), Direction(z), Direction(MbPlacement3D(origin, z).GetAxisX())});
  }
  std::string Points(const Polygon& polygon) {
    std::vector<std::string> points;
    for (const MbCartPoint3D& point : polygon) points.push_back(Point(point));
    return List(points);
  }
  std::string PolyBound(const Polygon& polygon, const std::string& kind = "FACEOUTERBOUND", bool orientation = true) {
    return Entity(kind, {Entity("POLYLOOP", {Points(polygon)}), Flag(orientation)});
  }
  std::string Face(const Polygon& polygon) { return Entity("FACE", {List({PolyBound(polygon)})}); }
  std::string Shell(const std::vector<Polygon>& polygons) {
    std::vector<std::string> faces;
    for (const Polygon& polygon : polygons) faces.push_back(Face(polygon));
    return Entity("CLOSEDSHELL", {List(faces)});
  }

  // The bottom, the top and the four sides, counter-clockwise seen from outside.
  static std::vector<Polygon> BoxFaces(const MbCube& box) {
    // The table fits corner numbers in which bit 0 means the high x, bit 1 the high y and bit 2
    // the high z. Two faces run along each edge in opposite directions: the bottom goes from 0 to
    // 2, and the side {0, 4, 6, 2} closes from 2 to 0.
    constexpr int kCorners[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<Polygon> faces;
    for (const auto& [a, b, c, d] : kCorners) {
      faces.push_back({box.GetCorner(a), box.GetCorner(b), box.GetCorner(c), box.GetCorner(d)});
    }
    return faces;
  }

  // The entity lives until the next call.
  template <class T = IfcRepresentationItem>
  const T* Find(const std::string& reference) {
    m_model = Read();
    return As<T>(m_model->Find(IdOf(reference)));
  }
  SPtr<MbSolid> Convert(const std::string& item, const ZEQ::IfcUnitsConverter& units = ZEQ::IfcUnitsConverter(1)) {
    return ZEQ::IfcConverter(units).Convert(Find(item));
  }

 private:
  PointIndex m_points;
  std::vector<std::string> m_references;
  std::shared_ptr<const BuildingModel> m_model;
};

// Closed, with a watertight mesh that faces outward, and of this volume.
inline testing::AssertionResult IsBodyOf(const SPtr<MbSolid>& solid, double volume, double relativeError = 1e-4) {
  if (!solid) return testing::AssertionFailure() << "no solid";
  if (!solid->IsClosed()) return testing::AssertionFailure() << "not closed";
  const ShellMeshFacts mesh = FactsOfMesh(*solid->GetShell());
  // A mesh with gaps encloses no definite volume, so this is settled before measuring.
  if (mesh.openSides > 0) return testing::AssertionFailure() << mesh.openSides << " open sides in the mesh";
  const double measured = MeasureShell(*solid->GetShell()).volume;
  // The error is a share of the expected volume: 1000 with 1e-4 allows 0.1 either way, and 0 would
  // need an exact match.
  if (std::abs(measured - volume) <= relativeError * volume) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the volume is " << measured << ", not " << volume;
}

inline testing::AssertionResult Spans(const SPtr<MbSolid>& solid, const MbCube& expected) {
  constexpr double kTolerance = 1e-6;
  if (!solid) return testing::AssertionFailure() << "no solid";
  const auto [low, high] = solid->GetCube();
  if (Coincide(low, expected.pmin, kTolerance) && Coincide(high, expected.pmax, kTolerance)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "from " << low.x << ' ' << low.y << ' ' << low.z << " to " << high.x << ' '
                                     << high.y << ' ' << high.z;
}
