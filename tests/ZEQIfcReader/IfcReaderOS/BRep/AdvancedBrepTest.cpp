/*
 * Writes solids as IFC boundary representations, spoils them in the ways listed in Flaw, and
 * checks that the converted body still has the volume worked out by hand. A shape function such as
 * Tube describes the right solid and hands its faces to a BrepFile, which applies the flaw while
 * it writes them. The faces pile up until TakeShell or Solid wraps them in a shell, so the shape
 * has to be written first. The last tests write faces, edges and shells of other kinds directly.
 */
#include "support/IfcSolids.h"

namespace {

using Math::kPi;

// What an exporter gets wrong.
enum class Flaw {
  kNone,
  kReversedBounds,  // No flaw: the loops are written backwards and their bounds say so.
  // Loops and senses are turned together on all faces, so the faces agree with each other but look
  // into the body.
  kInsideOut,
  // The loops are written the right way round, but their bounds claim the opposite.
  kAllBoundsFalse,
  kAllSensesTrue,
  kFirstFaceTurned,
  // Affects only faces with two or more loops, so of the four shapes below just the tube.
  kLastLoopTurned,
  // The list of edges is reversed while each edge keeps its direction.
  kEdgesOutOfOrder,
  // Has to stay last, because a test counts the flaws up to this one. The holes are also written
  // before the outer loop.
  kNoOuterBounds,
};

// An edge as a loop runs through it, along its direction or against it.
struct Use {
  std::string edge;
  bool forwards = true;
};
using Loop = std::vector<Use>;

// Edges and surfaces are written correctly whatever the flaw; only AddFace and Bound spoil
// anything. Callers therefore describe faces that look out of the body, with the outer loop first.
class BrepFile : public GeometryFile {
 public:
  explicit BrepFile(Flaw flaw = Flaw::kNone) : m_flaw(flaw) {}

  std::string Vertex(const MbCartPoint3D& point) { return Entity("VERTEXPOINT", {Point(point)}); }
  // Writes two new vertices each time. Edges that meet share positions but not vertices, and two
  // faces share an edge only if both are given the same returned string.
  std::string Edge(const MbCartPoint3D& from, const MbCartPoint3D& to, const std::string& curve,
                   bool sameSense = true) {
    return Entity("EDGECURVE", {Vertex(from), Vertex(to), curve, Flag(sameSense)});
  }
  std::string Line(const MbCartPoint3D& from, const MbCartPoint3D& to) {
    return Edge(from, to, Entity("POLYLINE", {Points({from, to})}));
  }
  // Counter-clockwise about the axis.
  std::string Arc(const MbCartPoint3D& from, const MbCartPoint3D& to, const MbCartPoint3D& centre,
                  const MbVector3D& axis) {
    // The radius is taken from the start point, so the end has to lie on the same circle. Equal
    // points give a full circle, which Ring relies on.
    return Edge(from, to, Entity("CIRCLE", {Placement(centre, axis), Number(Distance(from, centre))}));
  }
  std::string Ring(double radius, double z) { return Arc({radius, 0, z}, {radius, 0, z}, {0, 0, z}, {0, 0, 1}); }
  std::string Plane(const MbCartPoint3D& origin, const MbVector3D& normal = {0, 0, 1}) {
    return Entity("PLANE", {Placement(origin, normal)});
  }

  void AddFace(const std::string& surface, bool sameSense, const std::vector<Loop>& loops,
               const std::string& apex = "") {
    // The list is emptied with each shell, so this means the first face of every shell.
    const bool turned = m_flaw == Flaw::kInsideOut || (m_flaw == Flaw::kFirstFaceTurned && m_faces.empty());
    std::vector<std::string> bounds;
    for (const Loop& loop : loops) {
      // Compares addresses, which works because loop refers into loops. The first loop never
      // counts as a hole.
      const bool isLastHole = m_flaw == Flaw::kLastLoopTurned && !bounds.empty() && &loop == &loops.back();
      bounds.push_back(Bound(loop, bounds.empty() && m_flaw != Flaw::kNoOuterBounds, turned || isLastHole));
    }
    if (!apex.empty()) bounds.push_back(Entity("FACEBOUND", {Entity("VERTEXLOOP", {apex}), ".T."}));
    if (m_flaw == Flaw::kNoOuterBounds) std::ranges::reverse(bounds);
    // A turned face flips its sense as well as its loops, so it is consistent in itself and merely
    // looks the other way.
    const bool statedSense = m_flaw == Flaw::kAllSensesTrue || sameSense != turned;
    m_faces.push_back(Entity("ADVANCEDFACE", {List(bounds), surface, Flag(statedSense)}));
  }
  // Leaves the list empty, so that the same file can go on with another shell.
  std::string TakeShell() { return Entity("CLOSEDSHELL", {List(std::exchange(m_faces, {}))}); }
  SPtr<MbSolid> Solid() { return Convert(Entity("ADVANCEDBREP", {TakeShell()})); }

 private:
  std::string Bound(Loop loop, bool isOuter, bool turned) {
    const bool backwards = turned || m_flaw == Flaw::kReversedBounds;
    // Running a loop backwards takes both steps, the reversed list here and the flipped directions
    // below: a, b becomes b reversed, a reversed. Edges out of order get only the first.
    if (backwards || m_flaw == Flaw::kEdgesOutOfOrder) std::ranges::reverse(loop);
    std::vector<std::string> uses;
    for (const Use& use : loop)
      uses.push_back(Entity("ORIENTEDEDGE", {"*", "*", use.edge, Flag(use.forwards != backwards)}));
    // For kReversedBounds the false flag cancels the reversed loop, so the face means the same as
    // without it.
    const bool orientation = m_flaw != Flaw::kReversedBounds && m_flaw != Flaw::kAllBoundsFalse;
    return Entity(isOuter ? "FACEOUTERBOUND" : "FACEBOUND", {Entity("EDGELOOP", {List(uses)}), Flag(orientation)});
  }

  Flaw m_flaw;
  std::vector<std::string> m_faces;
};

// Radii 3 and 1, height 5. The outer wall has a seam, the inner one has none.
void Tube(BrepFile& file) {
  const std::string low = file.Ring(3, 0), high = file.Ring(3, 5), lowBore = file.Ring(1, 0),
                    highBore = file.Ring(1, 5);
  const std::string seam = file.Line({3, 0, 0}, {3, 0, 5});
  // The seam is used twice, up and down, which joins both rings into one loop. Over the whole
  // shell each edge is used once in either direction, and the other shapes keep to this as well.
  file.AddFace(file.Add("IFCCYLINDRICALSURFACE(@origin,3.)"), true, {{{low}, {seam}, {high, false}, {seam, false}}});
  // The normal of a cylinder points away from its axis, but this face has to look towards it,
  // hence the false sense. Without a seam the two rings stay separate loops, neither of which
  // encloses the other.
  file.AddFace(file.Add("IFCCYLINDRICALSURFACE(@origin,1.)"), false, {{{lowBore, false}}, {{highBore}}});
  file.AddFace(file.Plane({0, 0, 0}), false, {{{low, false}}, {{lowBore}}});
  file.AddFace(file.Plane({0, 0, 5}), true, {{{high}}, {{highBore, false}}});
}

// Of a ball of radius 3, between the positive axes.
void Octant(BrepFile& file) {
  const MbCartPoint3D o, x(3, 0, 0), y(0, 3, 0), z(0, 0, 3);
  const std::string xy = file.Arc(x, y, o, {0, 0, 1}), yz = file.Arc(y, z, o, {1, 0, 0}),
                    zx = file.Arc(z, x, o, {0, 1, 0});
  const std::string ox = file.Line(o, x), oy = file.Line(o, y), oz = file.Line(o, z);
  file.AddFace(file.Add("IFCSPHERICALSURFACE(@origin,3.)"), true, {{{xy}, {yz}, {zx}}});
  // The flat sides have to look away from the ball. The normals +Z and +Y point into it and need a
  // false sense, while -X points out of it.
  file.AddFace(file.Plane(o, {0, 0, 1}), false, {{{oy}, {xy, false}, {ox, false}}});
  file.AddFace(file.Plane(o, {-1, 0, 0}), true, {{{oz}, {yz, false}, {oy, false}}});
  file.AddFace(file.Plane(o, {0, 1, 0}), false, {{{ox}, {zx, false}, {oz, false}}});
}

// Radius 3 and height 4, with a vertex loop at the apex.
void Cone(BrepFile& file) {
  const std::string rim = file.Ring(3, 0);
  // The profile runs from the apex down to the rim, so the normal of the surface points into the
  // cone and the face gets a false sense.
  const std::string profile = file.Entity(
      "ARBITRARYOPENPROFILEDEF", {".CURVE.", "$", file.Entity("POLYLINE", {file.Points({{0, 0, 4}, {3, 0, 0}})})});
  const std::string surface =
      file.Entity("SURFACEOFREVOLUTION", {profile, "$", file.Add("IFCAXIS1PLACEMENT(@zero,@up)")});
  file.AddFace(surface, false, {{{rim}}}, file.Vertex({0, 0, 4}));
  file.AddFace(file.Plane({0, 0, 0}), false, {{{rim, false}}});
}

// A quarter of a ring of radii 10 and 2, from the X axis to the Y axis, with a seam.
void Elbow(BrepFile& file) {
  const MbCartPoint3D from(12, 0, 0), to(0, 12, 0);
  const std::string start = file.Arc(from, from, {10, 0, 0}, {0, -1, 0}), end = file.Arc(to, to, {0, 10, 0}, {1, 0, 0});
  // Runs along the outside of the bend at radius 10 + 2 = 12, between the start points of both end
  // circles.
  const std::string seam = file.Arc(from, to, {}, {0, 0, 1});
  file.AddFace(file.Add("IFCTOROIDALSURFACE(@origin,10.,2.)"), true, {{{seam}, {end}, {seam, false}, {start, false}}});
  file.AddFace(file.Plane({}, {0, 1, 0}), false, {{{start}}});
  file.AddFace(file.Plane({}, {1, 0, 0}), false, {{{end, false}}});
}

TEST(AdvancedBrep, ComesOutRightWhateverTheExporterGotWrong) {
  // Tube: (9 - 1) * 5 = 40. Octant: 4/3 * 27 / 8 = 4.5. Cone: 9 * 4 / 3 = 12. Elbow: a quarter of
  // 2 * 10 * 4 = 80, with pi squared.
  const std::tuple<const char*, void (*)(BrepFile&), double> shapes[] = {{"tube", Tube, 40 * kPi},
                                                                         {"octant", Octant, 4.5 * kPi},
                                                                         {"cone", Cone, 12 * kPi},
                                                                         {"elbow", Elbow, 20 * kPi * kPi}};
  for (const auto& [name, write, volume] : shapes) {
    for (int flaw = 0; flaw <= static_cast<int>(Flaw::kNoOuterBounds); ++flaw) {
      BrepFile file(static_cast<Flaw>(flaw));
      write(file);
      EXPECT_TRUE(IsBodyOf(file.Solid(), volume)) << name << " with flaw " << flaw;
    }
  }
}

// One ring on a sphere, or two on a torus, bound two possible parts, and only the direction of the
// edges tells which is meant. The flaws used here turn loops together with senses or bounds, so
// that this information survives.
TEST(AdvancedBrep, TakesThePartOfAClosedSurfaceThatTheFileStates) {
  for (const Flaw flaw : {Flaw::kNone, Flaw::kReversedBounds, Flaw::kInsideOut}) {
    for (const bool larger : {false, true}) {
      // A ball of radius 5 that is cut at height 3, about its own axis and across it.
      for (const MbVector3D& axis : {MbVector3D(0, 0, 1), MbVector3D(1, 0, 0)}) {
        BrepFile file(flaw);
        const std::string rim = file.Ring(4, 3);
        file.AddFace(file.Entity("SPHERICALSURFACE", {file.Placement({}, axis), "5."}), true, {{{rim, !larger}}});
        file.AddFace(file.Plane({0, 0, 3}), larger, {{{rim, larger}}});
        // The cap is 2 high: 4 * (15 - 2) / 3 = 52/3. The whole ball has 500/3, which leaves
        // 448/3.
        EXPECT_TRUE(IsBodyOf(file.Solid(), (larger ? 448 : 52) * kPi / 3));
      }
      BrepFile file(flaw);
      const std::string start = file.Arc({12, 0, 0}, {12, 0, 0}, {10, 0, 0}, {0, -1, 0});
      const std::string end = file.Arc({0, 12, 0}, {0, 12, 0}, {0, 10, 0}, {1, 0, 0});
      file.AddFace(file.Add("IFCTOROIDALSURFACE(@origin,10.,2.)"), true, {{{start, larger}}, {{end, !larger}}});
      file.AddFace(file.Plane({}, {0, 1, 0}), larger, {{{start, !larger}}});
      file.AddFace(file.Plane({}, {1, 0, 0}), larger, {{{end, larger}}});
      // The whole torus has 80, so the short part is 20 and the long one 60.
      EXPECT_TRUE(IsBodyOf(file.Solid(), (larger ? 60 : 20) * kPi * kPi));
    }
  }
}

TEST(AdvancedBrep, BuildsWholeSurfacesFromAVertexLoopAndSubtractsVoids) {
  BrepFile file;
  // With no edges at all, the single vertex loop stands for the whole sphere: 4/3 * 729 = 972.
  file.AddFace(file.Add("IFCSPHERICALSURFACE(@origin,9.)"), true, {}, file.Vertex({0, 0, 9}));
  const std::string ball = file.TakeShell();
  EXPECT_TRUE(IsBodyOf(file.Convert(file.Entity("ADVANCEDBREP", {ball})), 972 * kPi));
  Tube(file);
  // The tube serves as a void just as it is written for a solid, and 972 - 40 = 932.
  const std::string hollow = file.Entity("ADVANCEDBREPWITHVOIDS", {ball, file.List({file.TakeShell()})});
  EXPECT_TRUE(IsBodyOf(file.Convert(hollow), 932 * kPi));
}

TEST(AdvancedBrep, SharesEdgesThatEachFaceDescribesAnew) {
  BrepFile file;
  // The same circle as the ring below, but with its own curve and vertices and running the other
  // way. The body closes only if both are recognised as one edge.
  const std::string backwards = file.Edge({3, 0, 0}, {3, 0, 0}, file.Add("IFCCIRCLE(@origin,3.)"), false);
  file.AddFace(file.Add("IFCSPHERICALSURFACE(@origin,3.)"), true, {{{file.Ring(3, 0)}}});
  file.AddFace(file.Plane({}), false, {{{backwards}}});
  const auto dome = file.Solid();
  ASSERT_TRUE(IsBodyOf(dome, 18 * kPi));
  // The centre of a half ball lies at 3/8 of its radius, here 9/8, and above zero because the
  // upper half is meant.
  EXPECT_NEAR(MeasureShell(*dome->GetShell()).centre.z, 9.0 / 8, 1e-3);
}

TEST(AdvancedBrep, TakesALoneInnerBoundAsAHoleOfTheFaceBeforeItAndLeavesOutBrokenFaces) {
  BrepFile file;
  const auto bound = [&](const std::string& kind, const std::string& edge) {
    const std::string use = file.Entity("ORIENTEDEDGE", {"*", "*", edge, ".T."});
    return file.List({file.Entity(kind, {file.Entity("EDGELOOP", {file.List({use})}), ".T."})});
  };
  const std::string plane = file.Plane({});
  // A disc of radius 3, a ring of radius 1 that has no outer bound, a face whose edge has no curve
  // and both ends in one point, and a face without a surface. The last two must add nothing.
  const std::vector<std::string> faces = {
      file.Entity("ADVANCEDFACE", {bound("FACEOUTERBOUND", file.Ring(3, 0)), plane, ".T."}),
      file.Entity("ADVANCEDFACE", {bound("FACEBOUND", file.Ring(1, 0)), plane, ".T."}),
      file.Entity("ADVANCEDFACE", {bound("FACEOUTERBOUND", file.Edge({}, {}, "$")), plane, ".T."}),
      file.Entity("ADVANCEDFACE", {bound("FACEOUTERBOUND", file.Ring(2, 1)), "$", ".T."})};
  const auto washer = file.Convert(file.Entity("ADVANCEDBREP", {file.Entity("CLOSEDSHELL", {file.List(faces)})}));
  ASSERT_TRUE(washer);
  EXPECT_FALSE(washer->IsClosed());
  // The disc less its hole: 9 - 1 = 8. A hole taken as a face of its own would give 10.
  EXPECT_NEAR(MeasureShell(*washer->GetShell()).area, 8 * kPi, 1e-3);
  // The faces above were written past AddFace, so the shell here is empty and gives no solid.
  EXPECT_FALSE(file.Solid());
}

TEST(ShellBrep, JoinsPlainFacesPolyLoopsAndPlainEdges) {
  BrepFile file;
  const auto sides = GeometryFile::BoxFaces({{0, 0, 0}, {2, 3, 4}});
  std::vector<std::string> uses;
  for (size_t i = 0; i < 4; ++i) {
    // The last edge leads from the fourth corner back to the first. It is a plain edge without a
    // curve, so its vertices are all that describe it.
    const std::string edge = file.Entity("EDGE", {file.Vertex(sides[1][i]), file.Vertex(sides[1][(i + 1) % 4])});
    uses.push_back(file.Entity("ORIENTEDEDGE", {"*", "*", edge, ".T."}));
  }
  const std::string top = file.Entity("FACEOUTERBOUND", {file.Entity("EDGELOOP", {file.List(uses)}), ".T."});
  // One box in three ways: the bottom has a surface that looks up and so a false sense, the top is
  // a face without a surface made of plain edges, and the four sides come from Face.
  std::vector<std::string> faces = {
      file.Entity("FACESURFACE", {file.List({file.PolyBound(sides[0])}), file.Plane({}), ".F."}),
      file.Entity("FACE", {file.List({top})})};
  for (size_t side = 2; side < 6; ++side) faces.push_back(file.Face(sides[side]));
  const std::string shell = file.Entity("CLOSEDSHELL", {file.List(faces)});
  EXPECT_TRUE(IsBodyOf(file.Convert(file.Entity("SHELLBASEDSURFACEMODEL", {file.List({shell})})), 24));
  // The shell that passes in a surface model is refused in an advanced one, so what is accepted
  // depends on the entity that holds it.
  EXPECT_FALSE(file.Convert(file.Entity("ADVANCEDBREP", {shell})));
}

}  // namespace
