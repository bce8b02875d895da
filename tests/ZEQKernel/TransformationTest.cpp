/*
 * Checks that a transformation keeps its sixteen numbers row by row, survives a trip through
 * either array layout, and keeps isIdentity in step with the matrix when it is read or multiplied.
 */
#include <gmock/gmock.h>

#include "ZEQKernel/Transformation.h"
#include "ZEQKernel/Variant.h"

namespace ZEQ {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::Pointwise;

const Transformation kGeneral{{2, 1, 0, 5, -1, 3, 2, 6, 4, 0, 1, 7, 0.5, 0.25, 1, 2}, false};
const Transformation kQuarterTurn{{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, false};

Transformation Translation(double x, double y, double z) {
  Transformation translation;
  translation.SetPosition({x, y, z});
  return translation;
}

std::vector<double> Position(const Transformation& t) { return {t.matrix[3], t.matrix[7], t.matrix[11]}; }

TEST(Transformation, TransposedFormsEndWithTheTranslation) {
  const Transformation translation = Translation(1, 2, 3);
  EXPECT_FALSE(translation.isIdentity);
  EXPECT_EQ(translation.AsVariant().ToString(false), "[1,0,0,0,0,1,0,0,0,0,1,0,1,2,3,1]");
  for (const bool transposed : {false, true}) {
    Transformation read;
    EXPECT_TRUE(read.FromArray(kGeneral.ToArray(transposed), transposed));
    EXPECT_EQ(read.matrix, kGeneral.matrix);
    EXPECT_FALSE(read.isIdentity);
    // The y shift sits at index 7 in row order and at 4 * 3 + 1 = 13 once transposed.
    EXPECT_EQ(translation.ToArray(transposed)[transposed ? 13 : 7], 2);
  }
}

TEST(Transformation, ReadsEveryKindOfNumberAndNothingElse) {
  Transformation read;
  EXPECT_TRUE(read.FromVariant(VariantArray{1, 0, 0, 0, 0, 1u, 0, 0, 0, 0, 1.0f, 0, 4, 5.5f, 6.0, 1}));
  EXPECT_EQ(read.matrix, Translation(4, 5.5, 6).matrix);
  for (const Variant& bad : {Variant(VariantArray(16, "1")), Variant(VariantArray(15, 1.0)), Variant(1.0)}) {
    // Starting from a matrix that is not the identity shows that a failed read resets it.
    read = kGeneral;
    EXPECT_FALSE(read.FromVariant(bad));
    EXPECT_TRUE(read.isIdentity);
    EXPECT_EQ(read.matrix, Transformation::kIdentity);
  }
}

TEST(Transformation, TheRightFactorAppliesFirst) {
  Transformation movedThenTurned = Translation(1, 2, 3);
  movedThenTurned.Premultiply(kQuarterTurn);
  // The quarter turn maps (x, y, z) to (-y, x, z), so (1, 2, 3) ends at (-2, 1, 3).
  EXPECT_THAT(Position(movedThenTurned), ElementsAre(-2, 1, 3));

  Transformation turnedThenMoved = Translation(1, 2, 3);
  turnedThenMoved.Multiply(kQuarterTurn);
  turnedThenMoved.Multiply(kQuarterTurn);
  // Two quarter turns negate the x and y axes; this undoes that and leaves the position alone.
  turnedThenMoved.InvertXY();
  EXPECT_EQ(turnedThenMoved.matrix, Translation(1, 2, 3).matrix);
  turnedThenMoved.Multiply(Translation(-1, -2, -3));
  EXPECT_TRUE(turnedThenMoved.isIdentity);
}

TEST(Transformation, TheStepBetweenTwoLeadsFromOneToTheOther) {
  Transformation step = kQuarterTurn;
  // The target is also the object written to, so it has to be read before it is overwritten.
  step.MakeTransformationBetween(kGeneral, step);
  step.Multiply(kGeneral);
  EXPECT_THAT(step.matrix, Pointwise(DoubleNear(1e-12), kQuarterTurn.matrix));
}

}  // namespace
}  // namespace ZEQ
