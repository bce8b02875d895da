/*
 * Tests whether an entity's parameters have the numbers, counts and pointers its type calls for,
 * and collects those pointers. FitsItsLayout and PointersOf look up a layout string and run a
 * LayoutMatcher along it, which eats the parameters from the front. Arcs and splines obey rules
 * between numbers that a string cannot express, so they have tests of their own and yield no
 * pointers. A type without a layout passes unread.
 */
#include "q7g/exchange/IgesLayouts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "q7g/curves/Knots.h"

namespace q7g::exchange {
namespace {

constexpr int kArc = 100, kSplineCurve = 126, kSplineSurface = 128, kAssociativity = 402;
// A rational spline divides by sums of its weights, so they must stay clear of zero.
constexpr double kLeastWeight = 1e-9;
constexpr int kGroupForms[] = {1, 7, 14, 15};

// In a layout '.' is any number, '+' a positive one, 'n' a count and 'N' a positive count, by which
// the next bracket repeats. 'i' is an index into the list that was pointed to last. 'k' is 0 before a pointer to
// edges and 1 before one to vertices. Other letters are pointers; after a '?' one may be null.
constexpr std::pair<int, std::string_view> kLayouts[] = {
    {102, "N(c)"},
    {104, "..........."},
    {106, "+N(..)"},
    {108, "...."},
    {110, "......"},
    {112, "...N.(.............)"},
    {118, "cc"},
    {120, "cc.."},
    {122, "c..."},
    {124, "............"},
    {130, "c"},
    {140, "....s"},
    {141, "..sN(c.n(c))"},
    {142, ".s?c?c"},
    {143, ".sn(b)"},
    {144, "s.n?t(t)"},
    {186, "h.n(h.)"},
    {190, "pd"},
    {192, "pd+"},
    {194, "pd.+"},
    {196, "p+"},
    {198, "pd++"},
    {202, "o?x?x...ww"},
    {204, "oa?aww?x?x"},
    {206, "ow?w.."},
    {208, "....on(w)"},
    {210, "on(w)"},
    {212, "n(............)"},
    {214, "n.....(..)"},
    {216, "oww?x?x"},
    {218, "oa"},
    {220, "ow?a"},
    {222, "ow.."},
    {228, "?on(a)n(w)"},
    {308, "..n(a)"},
    {402, "n(?a)"},
    {408, "g"},
    {502, "N(...)"},
    {504, "N(cvivi)"},
    {508, "N(kei.n(.c))"},
    {510, "sN.(l)"},
    {514, "N(f.)"},
};

struct PointerKind {
  char letter;
  // As long as the longest list, that of 's'. Shorter ones are filled up with 0, which
  // AcceptsPointer keeps from matching.
  std::array<int, 13> types;
};

// 'a' points to any entity.
constexpr PointerKind kPointerKinds[] = {
    {'c', {100, 102, 104, 106, 110, 112, 116, 126, 130, 142}},
    {'s', {108, 114, 118, 120, 122, 128, 140, 144, 190, 192, 194, 196, 198}},
    {'b', {141}},
    {'t', {142}},
    {'p', {116}},
    {'d', {123}},
    {'g', {308}},
    {'v', {502}},
    {'e', {504}},
    {'l', {508}},
    {'f', {510}},
    {'h', {514}},
    {'o', {212}},
    {'w', {214}},
    {'x', {106}},
};

// Both limits are included, and a NaN fails the comparisons.
bool IsWhole(double number, double least, double most) {
  return number >= least && number <= most && number == std::floor(number);
}

// Serves one run only, since the parameters it has read are not restored, and it refers to the
// entity without copying it.
class LayoutMatcher {
 public:
  LayoutMatcher(const IgesEntity& entity, std::span<const IgesEntity> all)
      : m_isInteger(entity.isInteger), m_rest(entity.parameters), m_all(all) {}

  // Null pointers are left out, so the positions in this list are not those in the layout.
  const std::vector<size_t>& Pointers() const { return m_pointers; }

  // A bracket ends its layout.
  bool Matches(std::string_view layout) {
    double count = 0;
    for (size_t at = 0; at < layout.size(); ++at) {
      // The bracket takes up the rest of the layout: "N(cvivi)" repeats "cvivi". The count is
      // local to this call, so an inner bracket has its own.
      if (layout[at] == '(') return Repeats(layout.substr(at + 1, layout.size() - at - 2), static_cast<size_t>(count));
      if (m_rest.empty()) return false;
      const double value = m_rest.front();
      // The flags are indexed by what has been eaten: with 10 parameters and 7 left, this is
      // number 3. It has to be read before the rest shrinks.
      const bool isInteger = m_isInteger[m_isInteger.size() - m_rest.size()];
      m_rest = m_rest.subspan(1);
      const bool mayBeNull = layout[at] == '?';
      const char symbol = layout[at += mayBeNull];
      // Counts, indices and pointers must be written as integers, even where a real number has a
      // whole value.
      if (!isInteger && symbol != '.' && symbol != '+') return false;
      if (symbol == 'k') m_isVertex = value == 1;
      if (symbol == 'n' || symbol == 'N') count = value;
      // An allowed null is not recorded and leaves the last target unchanged.
      if (!(mayBeNull && value == 0) && !Accepts(symbol, value)) return false;
    }
    return true;
  }

 private:
  // A count of 0 fits at once. Otherwise the first repetition that fails leaves the count above 0.
  bool Repeats(std::string_view layout, size_t count) {
    while (count > 0 && Matches(layout)) --count;
    return count == 0;
  }

  bool Accepts(char symbol, double value) {
    switch (symbol) {
      case '.': return true;
      case '+': return value > 0;
      case 'n':
      // The symbol itself gives the least value, 0 or 1. The most is what remains, as a repetition
      // takes at least one parameter.
      case 'N': return IsWhole(value, symbol == 'N', static_cast<double>(m_rest.size()));
      case 'k': return IsWhole(value, 0, 1);
      case 'e': return AcceptsPointer(m_isVertex ? 'v' : 'e', value);
      // The list that was pointed to holds its length in its first parameter.
      case 'i': return !m_target->parameters.empty() && IsWhole(value, 1, m_target->parameters.front());
      default: return AcceptsPointer(symbol, value);
    }
  }

  // A pointer is the number of the first of an entity's two directory lines.
  bool AcceptsPointer(char letter, double pointer) {
    // Pointer 17 gives 9 and, below, index 8; an even one such as 18 gives 9.5 and fails.
    if (!IsWhole((pointer + 1) / 2, 1, static_cast<double>(m_all.size()))) return false;
    // Recorded before its type is checked, so the list can end with a pointer to the wrong kind.
    m_pointers.push_back(static_cast<size_t>(pointer) / 2);
    m_target = &m_all[m_pointers.back()];
    const PointerKind* kind = std::ranges::find(kPointerKinds, letter, &PointerKind::letter);
    return kind == std::end(kPointerKinds) ||
           (m_target->type != 0 && std::ranges::count(kind->types, m_target->type) > 0);
  }

  const std::vector<bool>& m_isInteger;
  std::span<const double> m_rest;
  std::span<const IgesEntity> m_all;
  const IgesEntity* m_target = nullptr;
  bool m_isVertex = false;
  std::vector<size_t> m_pointers;
};

// Null means that nothing is checked; otherwise the result points into the constant table.
const std::string_view* LayoutOf(const IgesEntity& entity) {
  if (entity.type == kAssociativity && std::ranges::count(kGroupForms, entity.form) == 0) return nullptr;
  const auto* layout = std::ranges::find(kLayouts, entity.type, &std::pair<int, std::string_view>::first);
  return layout == std::end(kLayouts) ? nullptr : &layout->second;
}

// The height, centre, start and end. Both ends are about equally far from the centre.
bool IsWholeArc(std::span<const double> parameters) {
  constexpr size_t kCentre = 1, kStart = 3, kEnd = 5;
  constexpr double kRounding = 1e-3;
  if (parameters.size() < kEnd + 2) return false;
  const auto radiusAt = [&](size_t point) {
    return std::hypot(parameters[point] - parameters[kCentre], parameters[point + 1] - parameters[kCentre + 1]);
  };
  return std::abs(radiusAt(kStart) - radiusAt(kEnd)) <= std::min(radiusAt(kStart), radiusAt(kEnd)) + kRounding;
}

// The last index and the degree of each direction, flags, the knots of each direction, weights, points.
bool IsWholeSpline(const IgesEntity& spline, size_t directions) {
  const std::span<const double> parameters = spline.parameters;
  constexpr size_t kNumbersPerPoint = 4;
  // One direction has 4 flags and two have 5, so the knots start at 6 or 9.
  const size_t flags = 3 + directions;
  size_t next = 2 * directions + flags, points = 1;
  if (parameters.size() < next) return false;
  for (size_t axis = 0; axis < directions; ++axis) {
    if (!spline.isInteger[axis] || !spline.isInteger[directions + axis]) return false;
    const double last = parameters[axis], degree = parameters[directions + axis];
    // A spline needs at least one point more than its degree. The upper limits keep the sums below
    // small.
    if (!IsWhole(degree, 1, MbKnots::kMaxDegree) || !IsWhole(last, degree, static_cast<double>(parameters.size())))
      return false;
    const auto count = static_cast<size_t>(last + degree) + 2;
    if (next + count > parameters.size()) return false;
    const std::span<const double> knots = parameters.subspan(next, count);
    // The spline runs between these two knots, which must differ. For 0, 0, 0, 0, 1, 1, 1, 1 with
    // degree 3 they are knots 3 and 4.
    if (!std::ranges::is_sorted(knots) || knots[static_cast<size_t>(degree)] == knots[static_cast<size_t>(last) + 1])
      return false;
    next += count;
    points *= static_cast<size_t>(last) + 1;
  }
  // A point takes one weight and three coordinates. The size is tested first, since the weights
  // are then read right after the knots.
  return next + kNumbersPerPoint * points <= parameters.size() &&
         std::ranges::min(parameters.subspan(next, points)) >= kLeastWeight;
}

}  // namespace

bool FitsItsLayout(const IgesEntity& entity, std::span<const IgesEntity> all) {
  if (entity.type == kArc) return IsWholeArc(entity.parameters);
  if (entity.type == kSplineCurve) return IsWholeSpline(entity, 1);
  if (entity.type == kSplineSurface) return IsWholeSpline(entity, 2);
  const std::string_view* layout = LayoutOf(entity);
  return !layout || LayoutMatcher(entity, all).Matches(*layout);
}

std::vector<size_t> PointersOf(const IgesEntity& entity, std::span<const IgesEntity> all) {
  const std::string_view* layout = LayoutOf(entity);
  if (!layout) return {};
  LayoutMatcher matcher(entity, all);
  // The result is unused: a layout that fails still yields the pointers read up to there.
  matcher.Matches(*layout);
  return matcher.Pointers();
}

}  // namespace q7g::exchange
