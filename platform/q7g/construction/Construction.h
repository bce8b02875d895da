#pragma once

#include <functional>
#include <span>

#include "q7g/construction/Section.h"
#include "q7g/model/Mesh.h"
#include "q7g/model/Solid.h"
#include "q7g/surfaces/SweptData.h"
#include "q7g/values/Result.h"

// Every function here delivers a solid that faces outward. On a failure but `rt_SelfIntersection`, `result` is null.
//
// The closed contours of a section may run either way; one inside another is a hole. An open contour gives a thin wall
// when the values have a thickness, and else an open sheet.

struct ExtrusionValues : SweptValuesAndSides {
  // How far the solid reaches along the direction, and against it.
  double side1 = 0;
  double side2 = 0;
};

struct RevolutionValues : SweptValuesAndSides {
  // The angles through which the section turns counter-clockwise, and clockwise.
  double side1 = 0;
  double side2 = 0;
};

struct EvolutionValues {
  enum class Mode {
    // The section lies at the start of the spine as it is given, and keeps its angle to the spine.
    kKeepAngle = 1,
    // The section is first turned to stand at right angles to the spine.
    kPerpendicular = 2,
  };

  Mode mode = Mode::kKeepAngle;
  // With a wall thickness, a circular section is hollow.
  double wallThickness = 0;
  // Gives the direction for the section's X axis at a point of the spine. Without it the section does not twist.
  std::function<MbVector3D(const MbCartPoint3D&)> reference;
};

// The length of the direction does not matter.
MbResultType ExtrusionSolid(const MbSweptData& section, const MbVector3D& direction, const ExtrusionValues& values,
                            const MbSNameMaker& names, SPtr<MbSolid>& result);
// The same for a section planned once, with the wall of these values, and placed here: the many sweeps of one profile.
MbResultType ExtrusionSolid(std::span<const SectionPlan> plans, const MbPlacement3D& placement,
                            const MbVector3D& direction, const ExtrusionValues& values, const MbSNameMaker& names,
                            SPtr<MbSolid>& result);

MbResultType RevolutionSolid(const MbSweptData& section, const MbAxis3D& axis, const RevolutionValues& values,
                             const MbSNameMaker& names, SPtr<MbSolid>& result);

// Carries the section along the spine. Lines and arcs of the spine give exact surfaces; its corners are mitred.
MbResultType EvolutionSolid(const MbSweptData& section, const MbCurve3D& spine, const EvolutionValues& values,
                            const MbSNameMaker& names, SPtr<MbSolid>& result);

// A solid through closed contours, each on the XY plane of its placement. Without a spine, corresponding points of
// neighbouring contours are joined by straight lines; with one, they follow it.
MbResultType LoftedSolid(std::span<const MbPlacement3D> placements, std::span<const SPtr<MbContour>> contours,
                         const MbCurve3D* spine, const MbSNameMaker& names, SPtr<MbSolid>& result);
// The same for sections with holes: each is its outer contour and then equally many holes, which correspond in order.
using LoftSection = std::vector<SPtr<MbContour>>;
MbResultType LoftedSolid(std::span<const MbPlacement3D> placements, std::span<const LoftSection> sections,
                         const MbCurve3D* spine, const MbSNameMaker& names, SPtr<MbSolid>& result);

// The points that define each shape follow its name.
enum ElementaryShellType {
  et_Sphere = 0,    // the centre; a pole; a point of the equator
  et_Cylinder = 2,  // the centres of base and top; a point of the base's rim
  et_Cone = 3,      // the apex; the centre of the base; a point of its rim
  et_Block = 4,     // a corner; its three neighbours
  et_Pyramid = 7,   // the corners of the base; the apex
};
MbResultType ElementarySolid(std::span<const MbCartPoint3D> points, ElementaryShellType type, const MbSNameMaker& names,
                             SPtr<MbSolid>& result);

// One face for each triangle that has an area. Points of equal coordinates are welded; the solid may be open.
MbResultType GridSolid(const MbGrid& grid, const MbSNameMaker& names, SPtr<MbSolid>& result);

// The solid on a shell, turned outward if it is marked closed. Null for a shell without faces.
SPtr<MbSolid> CreateSolid(SPtr<MbFaceShell> shell, const MbSNameMaker& names);

// The face that covers a whole surface, within its boundary curves if it has any. Null for an unbounded surface.
SPtr<MbFace> FaceOnSurface(const SPtr<MbSurface>& surface, bool sameSense = true);
