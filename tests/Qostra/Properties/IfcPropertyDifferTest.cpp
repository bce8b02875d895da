/*
 * Checks that comparison is strict about values, their kinds, names, units and classes, and
 * lenient about the order of properties and the description of a set. One test compares single
 * values pairwise through equal. The other edits a copy of a property set map and compares it with
 * the untouched map through ArePropertiesEquals.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Qostra/Properties/IfcPropertyDiffer.h"

namespace Qostra {
namespace {

TEST(PropertyDiffer, ComparesValuesExactlyAndByKind) {
  // No two entries may count as equal: 0, 0L and false differ in kind, and 0.1 + 0.2 differs from
  // 0.3 in its last bits.
  const PropertyValue values[] = {{},
                                  0,
                                  0L,
                                  false,
                                  LogicalValue::True,
                                  0.3,
                                  0.1 + 0.2,
                                  std::nan(""),
                                  std::string(),
                                  std::vector{1, 2},
                                  std::vector{1, 2, 3},
                                  std::vector{1.0, std::nan("")},
                                  std::vector{1.0},
                                  std::vector<std::string>{"a"},
                                  std::vector<std::string>{"A"}};
  for (const PropertyValue& a : values) {
    for (const PropertyValue& b : values) {
      // The address gives the expected result, so a NaN, alone or in a vector, must equal itself
      // although == denies it.
      EXPECT_EQ(IfcPropertyDiffer().equal(a, b), &a == &b) << &a - values << " against " << &b - values;
    }
  }
}

TEST(PropertyDiffer, SeesEveryChangeButOrderAndDescription) {
  const PropertySetMap original{{"Set", {"Set", "", {{"A", 1, 5.0}, {"B", "text"}}, "IfcWall"}}};
  const struct {
    void (*change)(PropertySetMap& sets, IfcElementPropertySet& set);
    bool staysEqual;
  } cases[] = {
      {[](auto&, auto& set) {
         set.properties = {set.properties[1], set.properties[0]};
       },
       true},
      {[](auto&, auto& set) { set.description = "new"; }, true},
      {[](auto&, auto& set) { set.className = "IfcColumn"; }, false},
      {[](auto&, auto& set) { set.properties.Find("A")->unit = 2; }, false},
      {[](auto&, auto& set) {
         set.properties = {{"a", 1, 5.0}, set.properties[1]};
       },
       false},
      {[](auto&, auto& set) { set.properties.Find("A")->value = 6.0; }, false},
      {[](auto&, auto& set) { set.properties = {set.properties[0]}; }, false},
      {[](auto& sets, auto&) { sets["More"]; }, false},
      {[](auto& sets, auto& set) {
         // Just the key changes case. The braces copy the set before the assignment drops the
         // element that it refers to.
         sets = {{"set", set}};
       },
       false},
  };
  for (const auto& example : cases) {
    PropertySetMap changed = original;
    example.change(changed, changed.at("Set"));
    EXPECT_EQ(IfcPropertyDiffer().ArePropertiesEquals(original, changed), example.staysEqual) << &example - cases;
    // Looking up the first map's sets in the second would miss the added "More" in one direction.
    EXPECT_EQ(IfcPropertyDiffer().ArePropertiesEquals(changed, original), example.staysEqual) << &example - cases;
  }
}

}  // namespace
}  // namespace Qostra
