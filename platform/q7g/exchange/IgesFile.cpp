/*
 * Parses the text of an IGES file into its unit length and a list of entities with numeric
 * parameters. ReadIgesFile leads: SplitSections sorts the lines by section, ReadGlobal finds the
 * delimiters and the unit, and then each pair of directory lines yields one entity, with a cursor
 * moving along the parameter lines. The sections hold views of the caller's content, which has to
 * live through the call. Structural damage ends the reading with a FormatError, while an
 * unreadable directory code counts as 0.
 */
#include "q7g/exchange/IgesFile.h"

#include <algorithm>
#include <array>

#include "base/Ascii.h"
#include "q7g/exchange/Reading.h"

namespace q7g::exchange {
namespace {

// In the order of Section, because the position of a letter serves as the section's index.
constexpr std::string_view kSectionLetters = "SGDPT";
enum Section { kStart, kGlobal, kDirectory, kParameters, kTerminate, kSectionCount };
using Sections = std::array<std::vector<std::string_view>, kSectionCount>;

// Columns and fields are counted from 0, so field 8 begins at column 64. Pointer, transform and
// status are read from the first directory line of an entity; line count, form and color from the
// second.
constexpr size_t kLineLength = 80;
constexpr size_t kSectionColumn = 72;
constexpr size_t kParameterColumns = 64;
constexpr size_t kFieldWidth = 8;
constexpr size_t kPointerField = 1;
constexpr size_t kLineCountField = 3;
constexpr size_t kFormField = 4;
constexpr size_t kTransformField = 6;
constexpr size_t kStatusField = 8;
constexpr size_t kColorField = 2;
// These positions count the two delimiters as parameters 0 and 1.
constexpr size_t kUnitFlag = 13;
constexpr size_t kUnitName = 14;
// Millimetres per unit, by the unit flag of the global section and by its name.
constexpr double kUnitsByFlag[] = {0, 25.4, 1, 0, 304.8, 1609344, 1000, 1e6, 0.0254, 1e-3, 10, 2.54e-5};
constexpr std::pair<std::string_view, double> kUnitsByName[] = {
    {"IN", 25.4}, {"INCH", 25.4},  {"MM", 1},    {"FT", 304.8},    {"MI", 1609344}, {"M", 1000},
    {"KM", 1e6},  {"MIL", 0.0254}, {"UM", 1e-3}, {"MICRON", 1e-3}, {"CM", 10},      {"UIN", 2.54e-5}};
constexpr size_t kLargestCode = 1'000'000;

// The number that a line gives itself within its section; 0 if it is damaged.
double SequenceOf(std::string_view line) {
  std::string_view text = base::TrimSpaces(line.substr(kSectionColumn + 1));
  const std::optional<double> number = TakeNumber(text);
  // The lines of a section count from 1, so the 0 for a damaged number matches none and the caller
  // refuses the line.
  return number && text.empty() ? *number : 0;
}

// A file either ends each line or holds lines of 80 characters one after the other; a longer line is damaged.
Sections SplitSections(std::string_view content) {
  Sections sections;
  size_t current = kStart;
  const bool hasLineEnds = content.find('\n') != content.npos;
  while (!content.empty() && current != kTerminate) {
    const std::string_view line =
        content.substr(0, std::min(content.substr(0, kLineLength).find_first_of("\r\n"), kLineLength));
    content.remove_prefix(line.size());
    // Only blanks may follow column 80 of a line. Without line ends nothing is skipped, as the
    // next line starts at once.
    const std::string_view rest = hasLineEnds ? TakeUntil(content, "\r\n") : "";
    const bool isWhole = rest.find_first_not_of(' ') == rest.npos;
    SkipAny(content, "\r\n");
    // A line too short to reach its section letter gives npos, as does an unknown letter. An index
    // below the current one means that the sections are out of order.
    const size_t section = line.size() > kSectionColumn ? kSectionLetters.find(line[kSectionColumn]) : line.npos;
    if (section == line.npos || section < current || !isWhole) {
      throw FormatError(current == kStart ? "it is no IGES file" : "a line is damaged");
    }
    sections[current = section].push_back(line);
    // A line out of sequence means that lines are missing, repeated or out of place.
    if (SequenceOf(line) != double(sections[section].size())) {
      throw FormatError("line " + std::string(1, line[kSectionColumn]) + std::to_string(sections[section].size()) +
                        " is out of sequence");
    }
  }
  // The loop ends at the first T line and leaves what follows unread; content that runs out
  // earlier lacks that line.
  if (current != kTerminate) throw FormatError("it is cut short");
  return sections;
}

double FieldOf(std::string_view line, size_t field) {
  // The line has to reach the field, or substr throws. SplitSections lets no line through with
  // fewer than 73 characters, which is enough for fields 0 to 8.
  std::string_view text = base::TrimSpaces(line.substr(field * kFieldWidth, kFieldWidth));
  return TakeNumber(text).value_or(0);
}

[[noreturn]] void FailEntity(size_t line, const std::string& fault) {
  throw FormatError("entity D" + std::to_string(line) + " " + fault);
}

struct Delimiters {
  char parameter = ',';
  char record = ';';
};

// A global parameter, whose texts may hold either delimiter. An omitted one is empty.
std::string_view TakeGlobal(std::string_view& rest, const Delimiters& delimiters) {
  SkipAny(rest, " ");
  std::string_view taken = rest;
  std::optional<double> length = TakeNumber(taken);
  // A text is its length, an H and the characters: "3HA,B,2" yields "A,B", and the comma inside
  // does not end it. The strict comparison leaves room for the H.
  if (length && taken.starts_with('H') && *length >= 0 && *length < double(taken.size())) {
    taken = taken.substr(1, static_cast<size_t>(*length));
    // Both are views into the same text, so the distance between the pointers is what has been
    // consumed.
    rest.remove_prefix(static_cast<size_t>(taken.data() + taken.size() - rest.data()));
  } else {
    taken = TakeUntil(rest, std::string{delimiters.parameter, delimiters.record});
  }
  SkipAny(rest, " ");
  if (!rest.empty() && rest.front() != delimiters.parameter && rest.front() != delimiters.record) {
    throw FormatError("its global section is damaged");
  }
  // The record delimiter stays in place, as the loop in ReadGlobal ends on it.
  if (rest.starts_with(delimiters.parameter)) rest.remove_prefix(1);
  return base::TrimSpaces(taken);
}

// A delimiter is either omitted or a text of one character.
std::optional<char> NamedDelimiter(std::string_view& rest) {
  if (rest.size() < 3 || !rest.starts_with("1H")) return std::nullopt;
  const char delimiter = rest[2];
  rest.remove_prefix(3);
  return delimiter;
}

void SkipDelimiter(std::string_view& rest, char delimiter) {
  if (!rest.starts_with(delimiter)) throw FormatError("its global section is damaged");
  rest.remove_prefix(1);
}

Delimiters DelimitersOf(std::string_view& global) {
  Delimiters delimiters;
  // From "1H//1H#/4HPART" the parameter delimiter becomes / and the record delimiter #, with
  // "4HPART" left over. The parameter delimiter has to be known first, as it also separates these
  // two.
  delimiters.parameter = NamedDelimiter(global).value_or(delimiters.parameter);
  SkipDelimiter(global, delimiters.parameter);
  delimiters.record = NamedDelimiter(global).value_or(delimiters.record);
  // The section may end right after the delimiters; the record delimiter is then left for the
  // caller.
  if (!global.starts_with(delimiters.record)) SkipDelimiter(global, delimiters.parameter);
  if (delimiters.parameter == delimiters.record || delimiters.parameter == ' ' || delimiters.record == ' ') {
    throw FormatError("its global section has unusable delimiters");
  }
  return delimiters;
}

// A named unit holds over the flag, which only names the unit where the name is unknown.
double UnitLengthOf(const std::vector<std::string_view>& globals) {
  const std::string name = globals.size() > kUnitName ? base::ToUpperCase(globals[kUnitName]) : "";
  const auto* named = std::ranges::find(kUnitsByName, name, &std::pair<std::string_view, double>::first);
  // The name INCH gives 25.4 even beside the flag 2, which alone would give 1.
  if (named != std::end(kUnitsByName)) return named->second;
  std::string_view flag = globals.size() > kUnitFlag ? globals[kUnitFlag] : "";
  const std::optional<double> number = TakeNumber(flag);
  const bool isKnown = number && *number >= 1 && *number < double(std::size(kUnitsByFlag));
  const double length = isKnown ? kUnitsByFlag[static_cast<size_t>(*number)] : 0;
  // Flag 3 has the entry 0 and so, like a flag out of range, ends as one millimetre per unit.
  return length > 0 ? length : 1;
}

struct Global {
  Delimiters delimiters;
  double unitLength = 1;
};

Global ReadGlobal(const std::vector<std::string_view>& lines) {
  std::string text;
  // Joined without the section letter and the number after it, so that a text can run on across
  // lines.
  for (const std::string_view line : lines) text += line.substr(0, kSectionColumn);
  std::string_view rest = base::TrimSpaces(text);
  if (rest.empty()) return {};
  Global global{DelimitersOf(rest)};
  // Two empty entries stand for the delimiters already taken, which keeps the positions of the
  // unit flag and name right.
  std::vector<std::string_view> parameters(2);
  while (!rest.empty() && !rest.starts_with(global.delimiters.record)) {
    parameters.push_back(TakeGlobal(rest, global.delimiters));
  }
  global.unitLength = UnitLengthOf(parameters);
  return global;
}

// An integer is a count, a pointer or a code, and none of those is far beyond the size of the file. A parameter is
// omitted, a number or a text, with nothing after it.
void ReadParameters(std::string text, const Delimiters& delimiters, size_t fileSize, size_t line, IgesEntity& entity) {
  // Exponents may be written with D, as in 1.5D3. Letters in texts change too, without effect: the
  // length stays and the characters are dropped.
  std::ranges::replace(text, 'D', 'E');
  const char delimiter = delimiters.parameter;
  const char endCharacters[] = {delimiter, delimiters.record};
  const std::string_view ends(endCharacters, std::size(endCharacters));
  const auto isAtEnd = [&](std::string_view rest) { return rest.empty() || ends.find(rest.front()) != rest.npos; };
  // From "110,1.5D1,,3HABC;" come 110, 15, 0 and 0, of which the first and the third count as
  // integers. The step of the loop removes the delimiter, so one at the very end adds no
  // parameter.
  for (std::string_view rest = text; !rest.empty(); rest.remove_prefix(1)) {
    SkipAny(rest, " ");
    const std::string_view start = rest;
    const std::optional<double> taken = isAtEnd(rest) ? 0 : TakeNumber(rest);
    if (!taken) FailEntity(line, "has a parameter that is no number");
    const double number = *taken;
    const bool isInteger = start.substr(0, start.size() - rest.size()).find_first_of(".eE") == rest.npos;
    if (isInteger && std::abs(number) > static_cast<double>(std::max(fileSize, kLargestCode)))
      FailEntity(line, "has an impossible count");
    if (!IsPlausible(number)) FailEntity(line, "has an impossible number");
    const bool isText = number > 0 && rest.starts_with('H');
    if (isText) rest.remove_prefix(std::min(rest.size(), static_cast<size_t>(number) + 1));
    entity.parameters.push_back(isText ? 0 : number);
    entity.isInteger.push_back(isInteger && !isText);
    SkipAny(rest, " ");
    if (!isAtEnd(rest)) FailEntity(line, "has a parameter that is no number");
    if (!rest.starts_with(delimiter)) break;
  }
}

// A code of the directory; 0 where it is out of bounds.
int CodeOf(std::string_view line, size_t field) {
  const double code = FieldOf(line, field);
  return std::abs(code) <= kLargestCode ? static_cast<int>(code) : 0;
}

// The parameters of the entity at a directory line, which are where and as long as the directory says.
std::string TakeParametersOf(size_t line, const Sections& sections, size_t& next) {
  const std::vector<std::string_view>&directory = sections[kDirectory], &parameters = sections[kParameters];
  const size_t first = next;
  std::string text;
  // The last field of a parameter line names its directory line, counted from 1, so the entity at
  // index 4 takes the lines marked 5. The cursor is left behind them for the next entity, which
  // requires both sections to keep the same order.
  for (; next < parameters.size() && FieldOf(parameters[next], kParameterColumns / kFieldWidth) == double(line + 1);
       ++next) {
    text += parameters[next].substr(0, kParameterColumns);
  }
  const bool isPlaced = FieldOf(directory[line], kPointerField) == double(first + 1) &&
                        FieldOf(directory[line + 1], kLineCountField) == double(next - first);
  // Entries of type 0 are exempt, yet their lines have been taken, so that the cursor moves past
  // them.
  if (!isPlaced && CodeOf(directory[line], 0) != 0) FailEntity(line + 1, "is not where its directory says");
  return text;
}

// The status digits are two each: blanked, subordinate, use, hierarchy.
void ReadStatus(std::string_view line, IgesEntity& entity) {
  const std::string_view status = line.substr(kStatusField * kFieldWidth, kFieldWidth);
  const auto isZero = [](std::string_view digits) { return digits.find_first_not_of(" 0") == digits.npos; };
  // Blanks count as zeros. The status 00010000 makes an entity visible but not independent.
  entity.isVisible = isZero(status.substr(0, 2));
  entity.isIndependent = isZero(status.substr(2, 2));
}

IgesEntity DirectoryEntry(std::string_view first, std::string_view second) {
  IgesEntity entity{CodeOf(first, 0), CodeOf(second, kFormField)};
  entity.transform = CodeOf(first, kTransformField);
  entity.color = CodeOf(second, kColorField);
  ReadStatus(first, entity);
  return entity;
}

}  // namespace

// An entity has two directory lines, so index 2 is reported as D5.
void FailIgesEntity(size_t index, const std::string& fault) { FailEntity(2 * index + 1, fault); }

IgesFile ReadIgesFile(std::string_view content) {
  const Sections sections = SplitSections(content);
  const Global global = ReadGlobal(sections[kGlobal]);
  const std::vector<std::string_view>& directory = sections[kDirectory];
  if (directory.size() % 2 != 0) throw FormatError("its directory is damaged");
  IgesFile file{global.unitLength, {}};
  size_t next = 0;
  for (size_t line = 0; line < directory.size(); line += 2) {
    IgesEntity entity = DirectoryEntry(directory[line], directory[line + 1]);
    ReadParameters(TakeParametersOf(line, sections, next), global.delimiters, content.size(), line + 1, entity);
    if (entity.type != 0) {
      // The parameters begin by repeating the type. It is removed from both lists, which have to
      // stay parallel, so that index 0 is the first parameter after it.
      if (entity.parameters.empty() || entity.parameters.front() != entity.type)
        FailEntity(line + 1, "lacks its parameters");
      entity.parameters.erase(entity.parameters.begin());
      entity.isInteger.erase(entity.isInteger.begin());
    }
    // Entries of type 0 are kept as well, so that an index still leads to its directory line.
    file.entities.push_back(std::move(entity));
  }
  if (next != sections[kParameters].size()) throw FormatError("it has parameters of no entity");
  // The check is handed the whole list, so it has to wait until the last entity is in.
  for (size_t i = 0; i < file.entities.size(); ++i) {
    if (!FitsItsLayout(file.entities[i], file.entities)) FailIgesEntity(i, "is damaged");
  }
  return file;
}

}  // namespace q7g::exchange
