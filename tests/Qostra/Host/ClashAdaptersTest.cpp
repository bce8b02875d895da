/*
 * Checks the adapters that put C++ interfaces over a host's callback tables, for stored solids and
 * for a collision run, and the wrapper around a detector. Data goes through an adapter into a
 * TestHost and is read back through the adapter or straight from the host. Tables written by hand
 * take its place where a host must answer in an unusual way. What a callback hands out has to be
 * released even when the answer is refused, so several tests count what is still open or was
 * released.
 */
#include <gmock/gmock.h>

#include "Qostra/Host/CollisionDetectionContextRef.h"
#include "Qostra/Host/IfcCollisionDetectorSafe.h"
#include "Qostra/Host/IfcSolidStorageRef.h"
#include "ZEQKernel/Tessellation.h"
#include "support/TestHost.h"

namespace Qostra {
namespace {

using namespace testing;
using namespace test_host;
using ZEQ::IfcTypes::IfcBeam;
using ZEQ::IfcTypes::IfcWall;

// Stored row by row, with the shift (5, 6, 7) at the end of the first three rows.
constexpr Placement kMoved{1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1};

TEST(SolidStorageAdapter, ReadsBackWhatItStoredInEveryWay) {
  TestHost host;
  IfcSolidStorageRef storage(host.solidStorage);
  // A zero byte inside one buffer and a second buffer without bytes show that lengths are kept,
  // not terminators.
  std::vector<std::vector<char>> buffers{{'a', '\0', 'b'}, {}};
  std::vector<Placement> placements{kIdentity, kMoved};
  const Bounds box{1, 2, 3, 4, 5, 6};
  storage.StoreSolid("wall", IfcWall, buffers, box, placements);
  storage.StoreSolid("beam", IfcBeam, buffers, {}, placements);
  storage.StoreSolid("gone", IfcWall, buffers, {}, placements);
  storage.RemoveSolid("gone");
  storage.StoreProperty("key", "value");

  const auto isWall = FieldsAre("wall", IfcWall, buffers, box, placements);
  EXPECT_THAT(storage.GetSolid("wall"), isWall);
  EXPECT_THAT(storage.GetSolid("gone").buffers, IsEmpty());
  // An id that is not stored is left out of a list, while asking for it alone gives an item
  // without buffers.
  EXPECT_THAT(storage.GetSolids({"gone", "wall"}), ElementsAre(isWall));
  EXPECT_THAT(storage.GetSolids(), ElementsAre(Key("beam"), Pair("wall", isWall)));
  EXPECT_THAT(storage.GetSolidsByTypes({IfcWall}), ElementsAre(Pair("wall", isWall)));
  EXPECT_THAT(storage.GetDimensions(), SizeIs(2));
  EXPECT_THAT(storage.GetDimensions({IfcWall}), ElementsAre(FieldsAre("wall", box)));
  EXPECT_EQ(storage.GetProperty("key"), "value");
  EXPECT_EQ(host.openHolders, 0);
}

TEST(SolidStorageAdapter, ReadsTheBoxOfASolidFromTheLibrarysArrayOrTheHosts) {
  static std::array<double, 6> hostsBox{1, 2, 3, 4, 5, 6};
  const auto release = [](TSolidStorageItem**) {};
  // The item arrives with its box pointing at an array. This host fills that array and the next
  // one points the box at its own, so the adapter must read through the pointer after the call.
  IfcSolidStorageRef filling(
      {.getSolid = [](const char*, TSolidStorageItem** item) { std::ranges::copy(hostsBox, (*item)->box); },
       .releaseSolid = release});
  IfcSolidStorageRef pointing(
      {.getSolid = [](const char*, TSolidStorageItem** item) { (*item)->box = hostsBox.data(); },
       .releaseSolid = release});
  EXPECT_EQ(filling.GetSolid("a").box, hostsBox);
  EXPECT_EQ(pointing.GetSolid("a").box, hostsBox);
}

TEST(SolidStorageAdapter, RefusesABadAnswerAndStillReleasesIt) {
  static int releases;
  static char* buffer;
  static int size = -1;
  releases = 0;
  // The answers are a buffer of size -1, a count of one with no items set, a count of -1 and a
  // null text. The lambdas capture nothing, so that they convert to C function pointers, hence the
  // static variables.
  IfcSolidStorageRef storage({
      .getSolid = [](const char*, TSolidStorageItem** item) { **item = {"id", 0, &buffer, &size, 1, (*item)->box}; },
      .getAllSolids = [](TSolidStorageItemList** list) { (*list)->count = 1; },
      .getAllBoxes = [](TDimensionsSolidStorageItemList** list) { (*list)->count = -1; },
      .getProperty = [](const char*) -> const char* { return nullptr; },
      .releaseSolid = [](TSolidStorageItem**) { ++releases; },
      .releaseSolidList = [](TSolidStorageItemList**) { ++releases; },
      .releaseBoxList = [](TDimensionsSolidStorageItemList**) { ++releases; },
  });
  EXPECT_THROW(storage.GetSolid("id"), std::length_error);
  EXPECT_THROW(storage.GetSolids(), std::logic_error);
  EXPECT_THROW(storage.GetDimensions(), std::length_error);
  EXPECT_THROW(storage.GetProperty("key"), std::logic_error);
  // One item, one list of solids and one list of boxes.
  EXPECT_EQ(releases, 3);
}

TEST(CollisionContextAdapter, CarriesPlacementsClashesAndTheHostsAnswer) {
  TestHost host;
  host.clash = {.firstPlacement = kMoved, .secondPlacement = {}, .cancelOnClash = [](const Clash&) { return true; }};
  CollisionDetectionContextRef context(host.context);
  EXPECT_EQ(context.GetFirstModelPlacement(), kMoved);
  // A placement of zeros comes through unchanged, not replaced by the identity.
  EXPECT_THAT(context.GetSecondModelPlacement(), Each(0));
  EXPECT_EQ(host.openHolders, 0);

  const auto point = std::make_shared<ZEQ::Tessellation>();
  point->faceVertices = {{1, 2, 3}};
  EXPECT_TRUE(context.ReportNewCollisionAndGetIsCanceled("wall", IfcWall, "beam", IfcBeam,
                                                         {std::make_shared<ZEQ::Tessellation>(), point}, false));
  ASSERT_THAT(host.clash.clashes, ElementsAre(FieldsAre("wall", IfcWall, "beam", IfcBeam, SizeIs(2), false)));
  // The first mesh is empty and the second has a single vertex, so both corners of the box are
  // that vertex.
  EXPECT_THAT(Box(host.clash.clashes[0].meshes), ElementsAre(1, 2, 3, 1, 2, 3));
}

struct ScriptedDetector final : CollisionDetectorInterface {
  bool DetectCollision(std::shared_ptr<CollisionDetectionContext>, std::shared_ptr<IfcSolidStorage>,
                       std::shared_ptr<IfcSolidStorage>) override {
    return script();
  }
  void SetParams(const CollisionDetectorParameters&) override {}

  bool (*script)() = nullptr;
};

TEST(GuardedDetector, ReportsAFailedRunButNotACancelledOne) {
  TestHost host;
  const auto context = std::make_shared<CollisionDetectionContextRef>(host.context);
  const auto run = [&](bool (*script)()) {
    ScriptedDetector detector;
    detector.script = script;
    return IfcCollisionDetectorSafe(&detector).DetectCollision(context, nullptr, nullptr);
  };
  EXPECT_TRUE(run([] { return true; }));
  EXPECT_FALSE(run([] { return false; }));
  EXPECT_FALSE(run([]() -> bool { throw 1; }));
  // The host gathers progress over all three runs, so one record means that neither the finished
  // nor the cancelled run added any. The thrown int also shows that the wrapper catches more than
  // std::exception.
  EXPECT_THAT(host.clash.progress, ElementsAre(ClashProgress{2, 0, 0, 9}));
}

}  // namespace
}  // namespace Qostra
