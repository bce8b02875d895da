/*
 * Checks an IGES file in two stages, first as raw text and then as the model that Open CASCADE has
 * built from it, and throws a `FormatError` at the first fault. The text check splits the content
 * into its sections, pairs the directory lines into entities, gives each the parameter lines that
 * name it, and tests the result against the entity layouts. The model check looks for entities
 * that Open CASCADE marked as erroneous and for references that nest too deeply or run in a
 * circle. The stages share no state; both name an entity by its first directory line, counted from
 * 1.
 */
#include "q7g/exchange/IgesScreening.h"

#include <IGESData_IGESEntity.hxx>
#include <Interface_Check.hxx>
#include <Interface_EntityIterator.hxx>
#include <Interface_Graph.hxx>
#include <algorithm>
#include <array>

#include "base/Ascii.h"
#include "q7g/exchange/IgesLayouts.h"
#include "q7g/exchange/Reading.h"

namespace q7g::exchange {
namespace {

// The position of a letter here is used directly as a `Section`, so both must keep the same order.
constexpr std::string_view kSectionLetters = "SGDPT";
enum Section { kStart, kGlobal, kDirectory, kParameters, kTerminate, kSectionCount };
using Sections = std::array<std::vector<std::string_view>, kSectionCount>;

constexpr size_t kLineLength = 80;
constexpr size_t kSectionColumn = 72;
constexpr size_t kParameterColumns = 64;
constexpr size_t kFieldWidth = 8;
constexpr size_t kPointerField = 1;
constexpr size_t kLineCountField = 3;
// The line count and the form are on the second directory line of an entity, the type and the
// parameter pointer on the first.
constexpr size_t kFormField = 4;
constexpr size_t kLargestCode = 1'000'000;

// The number that a line gives itself within its section; 0 if it is damaged.
double SequenceOf(std::string_view line) {
  std::string_view text = base::TrimSpaces(line.substr(kSectionColumn + 1));
  const std::optional<double> number = TakeNumber(text);
  return number && text.empty() ? *number : 0;
}

// A file either ends each line or holds lines of 80 characters one after the other. Open CASCADE would read more of a
// longer line than its first 80 characters.
Sections SplitSections(std::string_view content) {
  Sections sections;
  size_t current = kStart;
  const bool hasLineEnds = content.find('\n') != content.npos;
  while (!content.empty() && current != kTerminate) {
    // With no line end within reach, `find_first_of` gives `npos` and the minimum is the full 80
    // characters.
    const std::string_view line =
        content.substr(0, std::min(content.substr(0, kLineLength).find_first_of("\r\n"), kLineLength));
    content.remove_prefix(line.size());
    const std::string_view rest = hasLineEnds ? TakeUntil(content, "\r\n") : "";
    const bool isWhole = rest.find_first_not_of(' ') == rest.npos;
    SkipAny(content, "\r\n");
    const size_t section = line.size() > kSectionColumn ? kSectionLetters.find(line[kSectionColumn]) : line.npos;
    // Sections may only follow in the order of the enum. A line too short to hold a section letter
    // also fails, so later code can read the first 73 characters of a kept line unchecked.
    if (section == line.npos || section < current || !isWhole) {
      throw FormatError(current == kStart ? "it is no IGES file" : "a line is damaged");
    }
    sections[current = section].push_back(line);
    // Open CASCADE places a line by its number.
    if (SequenceOf(line) != double(sections[section].size())) {
      throw FormatError("line " + std::string(1, line[kSectionColumn]) + std::to_string(sections[section].size()) +
                        " is out of sequence");
    }
  }
  if (current != kTerminate) throw FormatError("it is cut short");
  return sections;
}

// Fields count from 0: field 8 is the eight characters from offset 64, where a parameter line
// names its directory line. A blank or unreadable field gives 0.
double FieldOf(std::string_view line, size_t field) {
  std::string_view text = base::TrimSpaces(line.substr(field * kFieldWidth, kFieldWidth));
  return TakeNumber(text).value_or(0);
}

[[noreturn]] void FailEntity(size_t line, const std::string& fault) {
  throw FormatError("entity D" + std::to_string(line) + " " + fault);
}

// The delimiter between parameters, which the file names first.
char DelimiterOf(const Sections& sections) {
  const bool isNamed = !sections[kGlobal].empty() && sections[kGlobal].front().starts_with("1H");
  return isNamed ? sections[kGlobal].front()[2] : ',';
}

// An integer is a count, a pointer or a code, and none of those is far beyond the size of the file. A parameter is
// omitted, a number or a text, with nothing after it.
void ReadParameters(std::string text, char delimiter, size_t fileSize, size_t line, IgesEntity& entity) {
  // Exponents may be written with a D. This also changes letters inside texts, which does no harm
  // because only their length is used.
  std::ranges::replace(text, 'D', 'E');
  const char endCharacters[] = {delimiter, ';'};
  const std::string_view ends(endCharacters, std::size(endCharacters));
  const auto isAtEnd = [&](std::string_view rest) { return rest.empty() || ends.find(rest.front()) != rest.npos; };
  for (std::string_view rest = text; !rest.empty(); rest.remove_prefix(1)) {
    SkipAny(rest, " ");
    const std::string_view start = rest;
    // An omitted parameter takes no characters, so it becomes 0 and counts as an integer.
    const std::optional<double> taken = isAtEnd(rest) ? 0 : TakeNumber(rest);
    if (!taken) FailEntity(line, "has a parameter that is no number");
    const double number = *taken;
    const bool isInteger = start.substr(0, start.size() - rest.size()).find_first_of(".eE") == rest.npos;
    if (isInteger && std::abs(number) > static_cast<double>(std::max(fileSize, kLargestCode)))
      FailEntity(line, "has an impossible count");
    if (!IsPlausible(number)) FailEntity(line, "has an impossible number");
    const bool isText = number > 0 && rest.starts_with('H');
    // Skips the H and the announced characters, so delimiters within a text do not end it. For
    // 5HA,B;C the number is 5 and six characters go. The minimum covers a text that is cut short.
    if (isText) rest.remove_prefix(std::min(rest.size(), static_cast<size_t>(number) + 1));
    entity.parameters.push_back(isText ? 0 : number);
    entity.isInteger.push_back(isInteger && !isText);
    SkipAny(rest, " ");
    if (!isAtEnd(rest)) FailEntity(line, "has a parameter that is no number");
    // Stops at the semicolon, or at the end of the text; whatever follows the semicolon is
    // ignored.
    if (!rest.starts_with(delimiter)) break;
  }
}

// A code of the directory; 0 where it is out of bounds.
int CodeOf(std::string_view line, size_t field) {
  const double code = FieldOf(line, field);
  // The bound comes before the cast, so the value always fits an int.
  return std::abs(code) <= kLargestCode ? static_cast<int>(code) : 0;
}

// The parameters of the entity at a directory line, which are where and as long as the directory says.
std::string TakeParametersOf(size_t line, const Sections& sections, size_t& next) {
  const std::vector<std::string_view>&directory = sections[kDirectory], &parameters = sections[kParameters];
  const size_t first = next;
  std::string text;
  // `next` runs on from entity to entity, so the parameter lines must come in the order of the
  // directory. For the entity at D3, `line` is 2 and its lines carry a 3; if five lines are
  // already taken, the directory must give 6 as the place of the first.
  for (; next < parameters.size() && FieldOf(parameters[next], kParameterColumns / kFieldWidth) == double(line + 1);
       ++next) {
    text += parameters[next].substr(0, kParameterColumns);
  }
  const bool isPlaced = FieldOf(directory[line], kPointerField) == double(first + 1) &&
                        FieldOf(directory[line + 1], kLineCountField) == double(next - first);
  // An entity of type 0 is exempt from this check.
  if (!isPlaced && CodeOf(directory[line], 0) != 0) FailEntity(line + 1, "is not where its directory says");
  return text;
}

bool IsGeometry(int type) {
  constexpr int kFirstCurve = 100, kLastSurface = 198, kVertexList = 502, kShell = 514;
  return (type >= kFirstCurve && type <= kLastSurface) || (type >= kVertexList && type <= kShell);
}

// Finds how deep the references below each entity reach.
class DepthGauge {
 public:
  // Entities are numbered from 1, hence the extra element. A height of 0 means not yet known.
  explicit DepthGauge(const Handle(IGESData_IGESModel) & model)
      : m_model(model), m_graph(model), m_heights(model->NbEntities() + 1) {}

  // An entity without references has height 1, and one that uses it has 2. In a circle no height
  // is ever finished, so `depth` grows until the limit throws. Known heights are reused, so shared
  // entities are expanded only once, yet still count towards the depth above them.
  int HeightOf(int number, int depth) {
    if (depth + m_heights[number] > kMostNesting) FailEntity(2 * number - 1, "refers to itself, or nests too deeply");
    if (m_heights[number] > 0) return m_heights[number];
    int height = 1;
    for (Interface_EntityIterator used = m_graph.Shareds(m_model->Entity(number)); used.More(); used.Next()) {
      height = std::max(height, HeightOf(m_model->Number(used.Value()), depth + 1) + 1);
    }
    return m_heights[number] = height;
  }

 private:
  Handle(IGESData_IGESModel) m_model;
  Interface_Graph m_graph;
  std::vector<int> m_heights;
};

}  // namespace

void ScreenIgesText(std::string_view content) {
  const Sections sections = SplitSections(content);
  const std::vector<std::string_view>& directory = sections[kDirectory];
  if (directory.size() % 2 != 0) throw FormatError("its directory is damaged");
  std::vector<IgesEntity> entities;
  size_t next = 0;
  for (size_t line = 0; line < directory.size(); line += 2) {
    IgesEntity entity{CodeOf(directory[line], 0), CodeOf(directory[line + 1], kFormField), {}, {}};
    ReadParameters(TakeParametersOf(line, sections, next), DelimiterOf(sections), content.size(), line + 1, entity);
    if (entity.type != 0) {
      if (entity.parameters.empty() || entity.parameters.front() != entity.type)
        FailEntity(line + 1, "lacks its parameters");
      // The first parameter repeats the type. Removing it from both vectors keeps them parallel
      // and matches the numbering of `IgesEntity`.
      entity.parameters.erase(entity.parameters.begin());
      entity.isInteger.erase(entity.isInteger.begin());
    }
    entities.push_back(std::move(entity));
  }
  // A line left over names an entity that does not exist or stands out of order.
  if (next != sections[kParameters].size()) throw FormatError("it has parameters of no entity");
  // Needs a pass of its own, since an entity can point to one that comes later in the directory.
  for (size_t i = 0; i < entities.size(); ++i) {
    if (!FitsItsLayout(entities[i], entities)) FailEntity(2 * i + 1, "is damaged");
  }
}

void ScreenIgesModel(const Handle(IGESData_IGESModel) & model) {
  DepthGauge gauge(model);
  for (int number = 1; number <= model->NbEntities(); ++number) {
    // Errors in entities of other types are tolerated, but the depth is checked for all of them.
    if (IsGeometry(model->Entity(number)->TypeNumber()) && model->IsErrorEntity(number)) {
      FailEntity(2 * number - 1, "is damaged");
    }
    gauge.HeightOf(number, 0);
  }
}

}  // namespace q7g::exchange
