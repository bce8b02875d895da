/*
 * Builds solids that serve as operands for booleans: prisms over polygonal outlines, plain or with
 * arcs, placed by chance. A call draws an outline, then Over draws the direction, stretch, turn
 * and shift from the same generator. Its seed is fixed, so a new object repeats the same sequence
 * for the same calls.
 */
#pragma once

#include <random>

#include "q7g/booleans/Booleans.h"
#include "support/KernelShapes.h"

inline SPtr<MbCurve> Path(std::vector<MbCartPoint> points) { return MakeSPtr<MbPolyline>(std::move(points), false); }

inline SPtr<MbSolid> Prism(const SPtr<MbContour>& outline, const MbVector3D& way) {
  return Extruded({MbPlacement3D(), outline}, way);
}

// Prisms over a coarse grid, so that most pairs share planes, edges or corners, or miss that by the noise.
class RandomPrisms {
 public:
  explicit RandomPrisms(double noise) : m_noise(noise) {}

  SPtr<MbSolid> Next() {
    const std::vector<MbCartPoint> outlines[] = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                                                 {{0, 0}, {1, 0}, {0, 1}},
                                                 {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},
                                                 {{0, 0}, {1, 1}, {2, 0}, {2, 2}, {0, 2}}};
    return Over(PolygonContour(outlines[m_random() % std::size(outlines)]));
  }

  SPtr<MbSolid> NextWithArcs() {
    // The arc takes over at the path's last point and ends at its first, which closes the outline.
    // Through (0.5, 1.5) it bulges out of the square; through (1, 1.4) it dips into it.
    const std::vector<SPtr<MbCurve>> outlines[] = {
        {MakeSPtr<MbArc>(MbCartPoint(1, 1), MbVector(0.7, 0), MbVector(0, 0.7))},
        {Path({{0, 1}, {0, 0}, {1, 0}, {1, 1}}), MbArc::Through({1, 1}, {0.5, 1.5}, {0, 1})},
        {Path({{0, 2}, {0, 0}, {2, 0}, {2, 2}}), MbArc::Through({2, 2}, {1, 1.4}, {0, 2})}};
    return Over(ClosedContour(outlines[m_random() % std::size(outlines)]));
  }

 private:
  double Below(int limit) { return static_cast<double>(m_random() % limit); }
  double Noise() { return m_noise * (Below(2001) / 1000 - 1); }

  SPtr<MbSolid> Over(const SPtr<MbContour>& outline) {
    const MbVector3D direction{Below(4) == 0 ? 1.0 : 0.0, 0, 1 + Below(3)};
    const MbMatrix3D stretch{{-1, -1, -1}, {1 + Below(2), 0, 0}, {0, 1 + Below(2), 0}, {0, 0, 1}};
    MbVector3D axis;
    axis[static_cast<int>(Below(3))] = 1;
    // Held apart from the noise, since the operands of + have no fixed order of evaluation and the
    // two draws could swap.
    const double quarters = Below(4);
    const MbMatrix3D turn = MbMatrix3D::Rotation({{}, axis}, quarters * Math::kHalfPi + Noise());
    const MbVector3D step{Below(2), Below(2), Below(2)};
    const MbVector3D shift = step + MbVector3D{Noise(), Noise(), Noise()};
    return Prism(outline, direction)->Transformed(stretch * turn * MbMatrix3D::Translation(shift));
  }

  std::mt19937 m_random{7};
  double m_noise;
};
