// Gives libFuzzer a custom mutator for IGES text in every target that links this file. It changes parameters and
// directory fields in their columns, so that the damage passes the line layout and reaches the entities.

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// Counted from zero, this is column 73 of an IGES line, which holds the section letter.
constexpr size_t kSectionColumn = 72;
// The parameters fill the first 64 columns; the 8 after them point back to the directory entry.
constexpr size_t kParameterColumns = 64;
constexpr size_t kFieldWidth = 8;
constexpr size_t kDirectoryFields = 9;
constexpr int kMostChanges = 4;
constexpr int kTriesPerChange = 8;
constexpr unsigned kRunsPerByteMutation = 16;

// Mixes small integers, reals in several notations and Hollerith strings, one of which contains
// the record delimiter.
constexpr std::array<std::string_view, 24> kWords{"0",     "1",    "-1",  "2",    "3",      "4",      "5",   "7",
                                                  "9",     "16",   "99",  "-2",   "0.",     "-0.5",   "0.5", "1.E-9",
                                                  "1.E12", "1.E9", "-1.", "1.D0", "5000.0", "1.0001", "1H;", "1HX"};
constexpr std::array<std::string_view, 12> kFields{"0",  "1",  "-1", "2",  "-3", "5",
                                                   "40", "63", "99", "-5", "3",  "00010001"};

// Splits the text into lines, notes which belong to the parameter and directory sections, and
// edits those in place. The two index lists refer to m_lines, so lines are neither added nor
// removed.
class IgesMutator {
 public:
  IgesMutator(std::string_view text, unsigned seed) : m_random(seed) {
    for (size_t start = 0; start < text.size();) {
      const size_t end = std::min(text.find('\n', start), text.size());
      m_lines.emplace_back(text.substr(start, end - start));
      start = end + 1;
    }
    for (size_t i = 0; i < m_lines.size(); ++i) {
      // Shorter lines have no section letter. Leaving them out also guarantees that every listed
      // line has the columns that the changes overwrite.
      if (m_lines[i].size() <= kSectionColumn) continue;
      if (m_lines[i][kSectionColumn] == 'P') m_parameterLines.push_back(i);
      if (m_lines[i][kSectionColumn] == 'D') m_directoryLines.push_back(i);
    }
  }

  // Must hold before Mutated is called, as the changes pick from both lists and cannot pick from
  // an empty one.
  bool IsIges() const { return !m_parameterLines.empty() && !m_directoryLines.empty(); }

  // Makes one to four changes. A change that does not fit is tried anew up to eight times and then
  // dropped, so the text can come out unchanged.
  std::string Mutated() {
    const int changes = Below(kMostChanges) + 1;
    for (int i = 0; i < changes; ++i) {
      for (int tries = 0; tries < kTriesPerChange && !Change(); ++tries) {
      }
    }
    std::string text;
    for (const std::string& line : m_lines) text += line + '\n';
    return text;
  }

 private:
  // The bound must be at least 1, since 0 would wrap around.
  int Below(size_t bound) { return static_cast<int>(std::uniform_int_distribution<size_t>(0, bound - 1)(m_random)); }

  template <class List>
  const auto& AnyOf(const List& list) {
    return list[Below(list.size())];
  }

  bool Change() {
    // Of eight equal chances, two change a directory field, one a type and five a parameter.
    switch (Below(8)) {
      case 0:
      case 1: return ChangeField();
      case 2: return ChangeType();
      default: return ChangeParameter();
    }
  }

  // A directory entry takes two lines, so pointers are odd. Six directory lines give 1, 3, 5 or 7,
  // where 7 lies just past the last entry.
  std::string Pointer() { return std::to_string(Below(m_directoryLines.size() / 2 + 1) * 2 + 1); }

  // The start of each parameter in the data columns of a line.
  static std::vector<size_t> StartsOf(std::string_view data) {
    // "116,1.,2.;" gives 0, 4, 7 and 10. The leading 0 means that there is always a start to pick.
    std::vector<size_t> starts{0};
    for (size_t at = 0; at < data.size(); ++at) {
      if (data[at] == ',' || data[at] == ';') starts.push_back(at + 1);
    }
    return starts;
  }

  std::string Replacement(std::string_view old) {
    switch (Below(5)) {
      case 0: return Pointer();
      case 1: return "-" + std::string(old);
      // Appends one character, so "2." can become "2.5" or "2.-".
      case 2: return std::string(old) + std::string(AnyOf(kWords).substr(0, 1));
      case 3: {
        // Borrows a parameter from any parameter line, so the value is one that the file uses
        // somewhere.
        const std::string other = m_lines[AnyOf(m_parameterLines)].substr(0, kParameterColumns);
        const std::vector<size_t> starts = StartsOf(other);
        const size_t start = AnyOf(starts);
        return other.substr(start, other.find_first_of(",; ", start) - start);
      }
      default: return std::string(AnyOf(kWords));
    }
  }

  bool ChangeParameter() {
    std::string& line = m_lines[AnyOf(m_parameterLines)];
    std::string data = line.substr(0, kParameterColumns);
    const std::vector<size_t> starts = StartsOf(data);
    const size_t start = AnyOf(starts);
    // The parameter ends at the next delimiter, or at the last text if none follows. After a
    // closing delimiter it is empty, and the replacement is then inserted.
    const size_t end = std::min(data.find_first_of(",;", start), data.find_last_not_of(' ') + 1);
    if (end == data.npos || end < start) return false;
    data.replace(start, end - start, Replacement(std::string_view(data).substr(start, end - start)));
    return PutData(std::move(data), line);
  }

  // Only if the parameters still fit their columns.
  static bool PutData(std::string data, std::string& line) {
    while (data.size() > kParameterColumns && data.back() == ' ') data.pop_back();
    if (data.size() > kParameterColumns) return false;
    // Padding back to the full width keeps the directory pointer and section letter in their
    // columns.
    data.resize(kParameterColumns, ' ');
    line.replace(0, kParameterColumns, data);
    return true;
  }

  bool ChangeField() {
    std::string& line = m_lines[AnyOf(m_directoryLines)];
    // Yields 1 to 8. Field 0, the entity type, is left to ChangeType, which keeps the parameters
    // in step.
    const size_t field = Below(kDirectoryFields - 1) + 1;
    std::string value = Below(3) == 0 ? "-" + Pointer() : std::string(AnyOf(kFields));
    if (value.size() > kFieldWidth) return false;
    // Aligns the value to the right: "-5" gets six blanks in front.
    value.insert(0, kFieldWidth - value.size(), ' ');
    line.replace(field * kFieldWidth, kFieldWidth, value);
    return true;
  }

  // Reads an entity's parameters as those of another type, as the directory and the parameters of the file agree.
  bool ChangeType() {
    if (m_directoryLines.size() < 2) return false;
    const size_t entity = Below(m_directoryLines.size() / 2);
    const std::string type = m_lines[AnyOf(m_directoryLines)].substr(0, kFieldWidth);
    const std::string pointer = std::to_string(2 * entity + 1);
    const auto first = std::ranges::find_if(m_parameterLines, [&](size_t line) {
      // The blank in front keeps pointer 5 from matching 15.
      return m_lines[line].substr(kParameterColumns, kFieldWidth).ends_with(" " + pointer);
    });
    if (first == m_parameterLines.end()) return false;
    std::string& parameters = m_lines[*first];
    // The first parameter of an entity is its type number, so "116,1.,2.;" becomes "126,1.,2.;"
    // when the type is 126.
    const size_t end = parameters.find_first_of(",;");
    if (end >= kParameterColumns) return false;
    const std::string bare = type.substr(std::min(type.find_first_not_of(' '), type.size()));
    // The parameters go first because only they can fail to fit; on failure the directory is still
    // unchanged and both agree.
    if (!PutData(bare + parameters.substr(end, kParameterColumns - end), parameters)) return false;
    // Both lines of a directory entry start with the type.
    for (size_t line : {m_directoryLines[2 * entity], m_directoryLines[2 * entity + 1]}) {
      m_lines[line].replace(0, kFieldWidth, type);
    }
    return true;
  }

  // Seeded by the fuzzer, so the same text and seed give the same mutation.
  std::minstd_rand m_random;
  std::vector<std::string> m_lines;
  std::vector<size_t> m_parameterLines;
  std::vector<size_t> m_directoryLines;
};

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  IgesMutator mutator({reinterpret_cast<const char*>(data), size}, seed);
  // One seed in sixteen, and any text without both sections, goes to libFuzzer's own mutation of
  // bytes.
  if (seed % kRunsPerByteMutation == 0 || !mutator.IsIges()) return LLVMFuzzerMutate(data, size, maxSize);
  const std::string text = mutator.Mutated();
  // The mutator worked on its own copy, so `data` still holds the original input for this
  // fallback.
  if (text.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  return text.copy(reinterpret_cast<char*>(data), maxSize);
}
