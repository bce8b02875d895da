/*
 * Holds the table of type codes to its numbers, names and supertypes from outside. The first two
 * tests go from code to name and back, the last two climb the supertype relation. The codes below
 * UNDEFINED form one unbroken range, which the loops walk from 0.
 */
#include <gtest/gtest.h>

#include <utility>

#include "ZEQIfcTypes/ZEQIfcTypes.h"
#include "base/Ascii.h"

namespace ZEQ::IfcTypes {
namespace {

TEST(IfcTypes, CodesThatHostsStoreKeepTheirNames) {
  const std::pair<std::uint32_t, const char*> codes[] = {{0, "IfcAbsorbedDoseMeasure"},
                                                         {95, "IfcBoxedHalfSpace"},
                                                         {96, "IfcBSplineCurve"},
                                                         {926, "IfcSite"},
                                                         {1169, "IfcWall"},
                                                         {1201, "IfcZShapeProfileDef"},
                                                         {1202, "UNDEFINED"},
                                                         {4000000000, "UNDEFINED"}};
  for (const auto& [code, name] : codes) EXPECT_EQ(ToString(Enum{code}), name);
  // Addresses are compared: a code past the end shares the string of UNDEFINED.
  EXPECT_EQ(&ToString(UNDEFINED), &ToString(Enum{1203}));
}

TEST(IfcTypes, EveryNameIsFoundInAnyCaseAndStandsInUpperCaseOrder) {
  InitStringMap();
  std::string previous;
  for (std::uint32_t code = 0; code < UNDEFINED; ++code) {
    const std::string& name = ToString(Enum{code});
    const std::string upper = base::ToUpperCase(name);
    ASSERT_EQ(FromString(name), code);
    ASSERT_EQ(FromString(base::ToLowerCase(name)), code);
    ASSERT_EQ(FromUpperString(upper), code);
    // std::exchange stores this name and hands back the one before it. The strict comparison rules
    // out duplicates too.
    ASSERT_LT(std::exchange(previous, upper), upper);
  }
  // Only case is forgiven: spaces and a shortened name are not.
  for (const char* name : {"", "UNDEFINED", " IfcWall", "IfcWall ", "IfcWal"}) EXPECT_EQ(FromString(name), UNDEFINED);
  EXPECT_EQ(FromUpperString("IfcWall"), UNDEFINED);
}

TEST(IfcTypes, SupertypeChainsAreShortAndLeaveOutSimpleTypes) {
  int subtypes = 0;
  int simpleTypes = 0;
  for (std::uint32_t code = 0; code < UNDEFINED; ++code) {
    Enum type{code};
    subtypes += Parent(type) != UNDEFINED;
    simpleTypes += IsSimple(type);
    EXPECT_FALSE(IsSimple(Parent(type)));
    // Nine steps must end at UNDEFINED and a shorter chain must stay there, so a cycle would fail.
    for (int step = 0; step < 9; ++step) type = Parent(type);
    EXPECT_EQ(type, UNDEFINED);
  }
  EXPECT_EQ(subtypes, 742);
  EXPECT_EQ(simpleTypes, 136);
  EXPECT_EQ(Parent(Enum{1203}), UNDEFINED);
  EXPECT_FALSE(IsSimple(Enum{1203}));
}

TEST(IfcTypes, TellsSubtypes) {
  // UNDEFINED as ancestor is no wildcard: it holds for itself and IfcActorSelect, but not for
  // IfcLabel or the code 1203.
  const std::tuple<Enum, Enum, bool> cases[] = {
      {IfcWall, IfcElement, true},           {IfcElement, IfcWall, false},
      {IfcAirTerminal, IfcRoot, true},       {IfcLabel, IfcLabel, true},
      {IfcLabel, UNDEFINED, false},          {IfcActorSelect, UNDEFINED, true},
      {UNDEFINED, UNDEFINED, true},          {UNDEFINED, IfcRoot, false},
      {Enum{1203}, UNDEFINED, false},        {IfcWindowStyle, IfcElementType, true},
      {IfcDoorStyle, IfcElementType, false}, {IfcTransportElementType, IfcDistributionElementType, true}};
  for (const auto& [type, ancestor, expected] : cases) {
    EXPECT_EQ(IsEqualTypeWithParentTo(type, ancestor), expected) << ToString(type) << " " << ToString(ancestor);
  }
}

}  // namespace
}  // namespace ZEQ::IfcTypes
