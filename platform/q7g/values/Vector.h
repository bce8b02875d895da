/*
 * Gives the plane and space their vectors and points, with the arithmetic, products, angles and
 * distances built on them. Vectors and points are separate types: the difference of two points is
 * a vector, a point shifted by a vector is a point, and no operator here adds two points. The
 * compound operators compute a new value with the plain ones and assign it back. The point
 * templates subtract points and go on with the vector functions, so that one body serves both
 * dimensions.
 */
#pragma once

#include <cmath>
#include <concepts>

#include "q7g/values/Math.h"

// Declarations are enough here, since these types are used by reference until `MbAxis3D` is
// defined below; it holds a point and a vector by value and so has to follow them.
class MbMatrix;
class MbMatrix3D;
struct MbAxis3D;

struct MbVector {
  double x = 0, y = 0;

  constexpr MbVector() = default;
  constexpr MbVector(double x, double y) : x(x), y(y) {}

  // The index is not checked: whatever is not 0 reads y.
  constexpr double operator[](int axis) const { return axis == 0 ? x : y; }
  constexpr double& operator[](int axis) { return axis == 0 ? x : y; }
  // Compares exactly, without a tolerance, so values that differ by rounding are unequal, and a
  // vector with a NaN is not even equal to itself.
  constexpr bool operator==(const MbVector&) const = default;
  constexpr MbVector operator-() const { return {-x, -y}; }
  constexpr MbVector operator+(const MbVector& v) const { return {x + v.x, y + v.y}; }
  constexpr MbVector operator-(const MbVector& v) const { return {x - v.x, y - v.y}; }
  constexpr MbVector operator*(double factor) const { return {x * factor, y * factor}; }
  // A zero divisor is not caught and gives infinities or NaN; `Normalized` tests the length before
  // it comes here.
  constexpr MbVector operator/(double divisor) const { return {x / divisor, y / divisor}; }
  constexpr MbVector& operator+=(const MbVector& v) { return *this = *this + v; }
  constexpr MbVector& operator-=(const MbVector& v) { return *this = *this - v; }
  constexpr MbVector& operator*=(double factor) { return *this = *this * factor; }
  constexpr MbVector& operator/=(double divisor) { return *this = *this / divisor; }

  // Needs no square root, which is enough for comparing lengths, but squaring overflows to
  // infinity for coordinates beyond about 1e154.
  constexpr double Length2() const { return x * x + y * y; }
  double Length() const { return std::sqrt(Length2()); }
  // A vector without a direction stays as it is.
  MbVector Normalized() const {
    const double length = Length();
    // (3, 4) has length 5 and becomes (0.6, 0.8). A caller cannot count on unit length, since a
    // vector that is too short comes back unchanged, and one with a NaN passes the test and stays
    // NaN.
    return length < Math::kNullLength ? *this : *this / length;
  }
  // Turned a quarter counter-clockwise.
  constexpr MbVector Perpendicular() const { return {-y, x}; }
  void Transform(const MbMatrix& matrix);
};

struct MbVector3D {
  double x = 0, y = 0, z = 0;

  constexpr MbVector3D() = default;
  constexpr MbVector3D(double x, double y, double z) : x(x), y(y), z(z) {}

  // Here 0 is x and 1 is y, and every other index, even a negative one, is z.
  constexpr double operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
  constexpr double& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
  constexpr bool operator==(const MbVector3D&) const = default;
  constexpr MbVector3D operator-() const { return {-x, -y, -z}; }
  constexpr MbVector3D operator+(const MbVector3D& v) const { return {x + v.x, y + v.y, z + v.z}; }
  constexpr MbVector3D operator-(const MbVector3D& v) const { return {x - v.x, y - v.y, z - v.z}; }
  constexpr MbVector3D operator*(double factor) const { return {x * factor, y * factor, z * factor}; }
  constexpr MbVector3D operator/(double divisor) const { return {x / divisor, y / divisor, z / divisor}; }
  constexpr MbVector3D& operator+=(const MbVector3D& v) { return *this = *this + v; }
  constexpr MbVector3D& operator-=(const MbVector3D& v) { return *this = *this - v; }
  constexpr MbVector3D& operator*=(double factor) { return *this = *this * factor; }
  constexpr MbVector3D& operator/=(double divisor) { return *this = *this / divisor; }

  constexpr double Length2() const { return x * x + y * y + z * z; }
  double Length() const { return std::sqrt(Length2()); }
  // A vector without a direction stays as it is.
  MbVector3D Normalized() const {
    const double length = Length();
    return length < Math::kNullLength ? *this : *this / length;
  }
  // Some unit vector at right angles to this one.
  MbVector3D Perpendicular() const;
  void Transform(const MbMatrix3D& matrix);
  void Rotate(const MbAxis3D& axis, double angle);
};

// Kept apart from `MbVector` although it has the same fields, so that a position is not taken for
// a direction by mistake; `ToVector` and `ToPoint` convert where that is meant.
struct MbCartPoint {
  double x = 0, y = 0;

  constexpr MbCartPoint() = default;
  constexpr MbCartPoint(double x, double y) : x(x), y(y) {}

  constexpr double operator[](int axis) const { return axis == 0 ? x : y; }
  constexpr double& operator[](int axis) { return axis == 0 ? x : y; }
  constexpr bool operator==(const MbCartPoint&) const = default;
  constexpr MbCartPoint operator+(const MbVector& v) const { return {x + v.x, y + v.y}; }
  constexpr MbCartPoint operator-(const MbVector& v) const { return {x - v.x, y - v.y}; }
  // The vector leads from `p` to this point: (5, 1) - (2, 1) is (3, 0).
  constexpr MbVector operator-(const MbCartPoint& p) const { return {x - p.x, y - p.y}; }
  constexpr MbCartPoint& operator+=(const MbVector& v) { return *this = *this + v; }
  constexpr MbCartPoint& operator-=(const MbVector& v) { return *this = *this - v; }

  void Transform(const MbMatrix& matrix);
};

struct MbCartPoint3D {
  double x = 0, y = 0, z = 0;

  constexpr MbCartPoint3D() = default;
  constexpr MbCartPoint3D(double x, double y, double z) : x(x), y(y), z(z) {}

  constexpr double operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
  constexpr double& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
  constexpr bool operator==(const MbCartPoint3D&) const = default;
  constexpr MbCartPoint3D operator+(const MbVector3D& v) const { return {x + v.x, y + v.y, z + v.z}; }
  constexpr MbCartPoint3D operator-(const MbVector3D& v) const { return {x - v.x, y - v.y, z - v.z}; }
  constexpr MbVector3D operator-(const MbCartPoint3D& p) const { return {x - p.x, y - p.y, z - p.z}; }
  constexpr MbCartPoint3D& operator+=(const MbVector3D& v) { return *this = *this + v; }
  constexpr MbCartPoint3D& operator-=(const MbVector3D& v) { return *this = *this - v; }

  void Transform(const MbMatrix3D& matrix);
  // Turns the point about the axis line, so unlike the turn of a vector it depends on the axis
  // origin too.
  void Rotate(const MbAxis3D& axis, double angle);
};

// A line to turn about. Angles run counter-clockwise when the direction points at the viewer.
struct MbAxis3D {
  MbCartPoint3D origin;
  // `Rotate` relies on unit length here. The constructor sees to it for directions that are not
  // null, but the field is public, so code that writes it directly must keep to that.
  MbVector3D direction{0, 0, 1};

  MbAxis3D() = default;
  MbAxis3D(const MbCartPoint3D& origin, const MbVector3D& direction)
      : origin(origin), direction(direction.Normalized()) {}
};

// Limits the templates below to the two point types, so that a call such as `Distance` on two
// vectors does not compile.
template <class T>
concept MbAnyPoint = std::same_as<T, MbCartPoint> || std::same_as<T, MbCartPoint3D>;

constexpr MbVector operator*(double factor, const MbVector& v) { return v * factor; }
constexpr MbVector3D operator*(double factor, const MbVector3D& v) { return v * factor; }

constexpr double Dot(const MbVector& a, const MbVector& b) { return a.x * b.x + a.y * b.y; }
constexpr double Dot(const MbVector3D& a, const MbVector3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The signed area of the parallelogram of a and b, positive when b lies counter-clockwise from a:
// (1, 0) and (0, 1) give 1, and swapped they give -1.
constexpr double Cross(const MbVector& a, const MbVector& b) { return a.x * b.y - a.y * b.x; }
// At right angles to both, by the right-hand rule: X and Y give Z. The order matters, since
// swapping the arguments flips the sign, and parallel vectors give a null vector.
constexpr MbVector3D Cross(const MbVector3D& a, const MbVector3D& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// From 0 to pi; the vectors need not be unit vectors.
inline double Angle(const MbVector& a, const MbVector& b) { return std::atan2(std::abs(Cross(a, b)), Dot(a, b)); }
// Both arguments of `atan2` grow with the product of the lengths, so it cancels out. Near 0 and pi
// this also stays precise, where an arc cosine of the dot product would lose digits.
inline double Angle(const MbVector3D& a, const MbVector3D& b) { return std::atan2(Cross(a, b).Length(), Dot(a, b)); }

constexpr MbVector ToVector(const MbCartPoint& p) { return {p.x, p.y}; }
constexpr MbVector3D ToVector(const MbCartPoint3D& p) { return {p.x, p.y, p.z}; }
constexpr MbCartPoint ToPoint(const MbVector& v) { return {v.x, v.y}; }
constexpr MbCartPoint3D ToPoint(const MbVector3D& v) { return {v.x, v.y, v.z}; }

inline bool IsFinite(const MbVector& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool IsFinite(const MbVector3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Passes the point on as a vector, whose type picks the overload above for two or three
// coordinates.
template <MbAnyPoint Point>
bool IsFinite(const Point& p) {
  return IsFinite(ToVector(p));
}

// For comparing distances without a square root; the result is in squared units, so a tolerance
// has to be squared as well.
template <MbAnyPoint Point>
constexpr double Distance2(const Point& a, const Point& b) {
  return (a - b).Length2();
}
template <MbAnyPoint Point>
double Distance(const Point& a, const Point& b) {
  return (a - b).Length();
}

// Exactly `a` at 0 and exactly `b` at 1.
template <MbAnyPoint Point>
constexpr Point Lerp(const Point& a, const Point& b, double t) {
  // The formula alone can miss `b` by rounding: from 1e16 to 1 the difference rounds to -1e16, and
  // the sum at 1 would be 0. Parameters outside 0 to 1 are not clamped and extend the line.
  return t == 1 ? b : a + (b - a) * t;
}

// No coordinate differs by more than the tolerance.
inline bool Coincide(const MbCartPoint& a, const MbCartPoint& b, double tolerance = Math::LengthEps) {
  // This tests a square and not a circle: with tolerance 1, (0, 0) and (1, 1) coincide although
  // they are 1.41 apart. The bound itself still counts as equal, and a NaN never does.
  return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}
inline bool Coincide(const MbCartPoint3D& a, const MbCartPoint3D& b, double tolerance = Math::LengthEps) {
  // The same test with a cube, whose corners are about 1.73 tolerances away.
  return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}

// Where between `a` (0) and `b` (1) the point nearest to `p` lies.
template <MbAnyPoint Point>
constexpr double NearestOnSegment(const Point& a, const Point& b, const Point& p) {
  // The projection of `p` times the segment's length, so dividing by the squared length gives the
  // parameter. For a (0, 0), b (4, 0) and p (1, 3) it is 4, and 4 / 16 is 0.25.
  const double along = Dot(p - a, b - a);
  const double length2 = Distance2(a, b);
  // Catches points before `a`, a NaN, and a segment of no length, whose product is 0, so that the
  // division below never has a zero divisor.
  if (!(along > 0)) return 0;
  // From the end of the segment on, the answer is held at 1.
  return along < length2 ? along / length2 : 1;
}
template <MbAnyPoint Point>
double DistanceToSegment(const Point& a, const Point& b, const Point& p) {
  // Beyond an end this measures to that end exactly, since `Lerp` returns the end points
  // unrounded. In the example above the nearest point is (1, 0) and the distance 3.
  return Distance(Lerp(a, b, NearestOnSegment(a, b, p)), p);
}
