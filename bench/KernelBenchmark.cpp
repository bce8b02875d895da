// One wall built, meshed and serialised: by our kernel, and by Open CASCADE alone. One member built.

#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BinTools.hxx>
#include <TopoDS_Wire.hxx>
#include <sstream>

#include "q7g/image/Image.h"
#include "q7g/meshing/Meshing.h"
#include "q7g/model/Model.h"
#include "support/KernelShapes.h"

namespace {

// Shared by both wall benchmarks, so that they build the same box.
constexpr double kLength = 5000, kThickness = 200, kHeight = 3000;

void WallByOurKernel(benchmark::State& state) {
  for (auto _ : state) {
    const SPtr<MbSolid> wall = BoxSolid({}, {kLength, kThickness, kHeight});
    // Grids and edges go straight to the callbacks, which keep nothing; they only stop the
    // compiler from dropping the work.
    MeshShell(
        *wall->GetShell(), {}, [](const MbGrid& grid) { benchmark::DoNotOptimize(grid.triangles.data()); },
        [](const MbPolygon3D& edge) { benchmark::DoNotOptimize(edge.points.data()); });
    MbModel model;
    // The image is written from the solid placed in a model. The mesh made above is not handed to
    // it.
    model.AddItem(MakeSPtr<MbInstance>(wall, MbPlacement3D()));
    benchmark::DoNotOptimize(WriteModelItems(model));
  }
}
BENCHMARK(WallByOurKernel)->Unit(benchmark::kMicrosecond);

// Like our image, the bytes hold no triangles.
void WallByOpenCascade(benchmark::State& state) {
  for (auto _ : state) {
    // The closing flag adds the edge from the fourth corner back to the first, without which the
    // wire would not bound a face.
    BRepBuilderAPI_MakePolygon outline(gp_Pnt(0, 0, 0), gp_Pnt(kLength, 0, 0), gp_Pnt(kLength, kThickness, 0),
                                       gp_Pnt(0, kThickness, 0), /*Close=*/true);
    const TopoDS_Shape wall =
        BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(outline.Wire(), /*OnlyPlane=*/true), gp_Vec(0, 0, kHeight));
    std::ostringstream bytes;
    // Has to come before the meshing, because Open CASCADE stores the triangles in the shape
    // itself and would then write them along with it.
    BinTools::Write(wall, bytes);
    // The constructor does the meshing at once, so no further call is needed.
    const BRepMesh_IncrementalMesh mesh(wall, Math::visualSag, /*isRelative=*/false, Math::deviateSag);
    benchmark::DoNotOptimize(bytes.str());
  }
}
BENCHMARK(WallByOpenCascade)->Unit(benchmark::kMicrosecond);

// A member of rectangular hollow section built: from its section, and from the plan of it that every member of that
// profile shares.
MbSweptData HollowSection(const MbPlacement3D& placement) {
  // The outer rectangle is 200 by 100 and the inner one 190 by 90, which leaves a wall 5 thick all
  // round.
  return {placement, {RectangleContour({-100, -50}, {100, 50}), RectangleContour({-95, -45}, {95, 45})}};
}

const MbPlacement3D kMemberPlacement({1e4, 2e4, 3e3}, MbVector3D(1, 1, 0.2).Normalized(), {0, 0, 1});
const ExtrusionValues kMemberLength{{}, kLength};

void MemberFromSection(benchmark::State& state) {
  // Only the contours are made ahead. Whatever ExtrusionSolid works out from them is repeated on
  // each pass, which is what sets this apart from MemberFromPlan.
  const MbSweptData section = HollowSection(kMemberPlacement);
  SPtr<MbSolid> member;
  for (auto _ : state)
    benchmark::DoNotOptimize(ExtrusionSolid(section, kMemberPlacement.GetNormal(), kMemberLength, {}, member));
}
BENCHMARK(MemberFromSection)->Unit(benchmark::kMicrosecond);

void MemberFromPlan(benchmark::State& state) {
  // Planned once, at the default placement and outside the timed loop. The member's own placement
  // enters with each call, so one plan can serve members that stand elsewhere.
  const std::vector<SectionPlan> plans = PlanSections(HollowSection({}));
  SPtr<MbSolid> member;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        ExtrusionSolid(plans, kMemberPlacement, kMemberPlacement.GetNormal(), kMemberLength, {}, member));
  }
}
BENCHMARK(MemberFromPlan)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
