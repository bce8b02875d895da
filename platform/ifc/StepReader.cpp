/*
 * Turns the text of a STEP file into a building model in two stages. `FileParser` goes through the
 * header and the data once, collecting entities, their memory and error messages in a
 * `ParsedFile`; `ToModel` then links the references between the entities and moves everything into
 * the model. Malformed statements are logged and passed over, so that reading goes on behind them.
 * Both entry points differ only in where the text comes from and how it gets its closing zero
 * byte.
 */
#include "ifc/StepReader.h"

#include <algorithm>

#include "base/Ascii.h"
#include "ifc/BulkMemory.h"
#include "ifc/EntityParser.h"
#include "ifc/ErrorLog.h"
#include "ifc/Linker.h"
#include "ifc/StepHeader.h"
#include "ifc/StepScanner.h"
#include "ifc/StepText.h"
#include "io/InputFile.h"

namespace ifc {
namespace {

// All that the statements of a file say. It does not refer to the file's text.
struct ParsedFile {
  FileHeader header;
  Arena arena;
  BulkVector<const BuildingEntity*> entities;
  ErrorLog errors;
};

class FileParser {
 public:
  // A zero byte must follow the text.
  FileParser(std::string_view text, ParsedFile& file)
      : m_text(text), m_scanner(text), m_file(file), m_rereadAllowance(2 * text.size()) {}

  void Parse() {
    m_scanner.TakeWord("\xEF\xBB\xBF");
    if (m_scanner.AtEnd()) return m_file.errors.AddAboutFile("The file is empty");
    // The regular start is tried first, because a magic found by the second search is logged as an
    // error.
    if (!TakeMarker("ISO-10303-21") && !TakeMagicAfterStrayBytes()) {
      return m_file.errors.AddAboutFile("The file is not a STEP file: it does not start with ISO-10303-21");
    }
    ParseHeader();
    if (!ParseData()) m_file.errors.AddAboutFile("The file is truncated: it does not end with END-ISO-10303-21");
  }

 private:
  // Takes a statement that opens or closes a section, with its parameters if it has any.
  bool TakeMarker(std::string_view word) {
    if (!m_scanner.TakeWord(word)) return false;
    if (m_scanner.Peek() == '(') m_scanner.SkipParameter();
    m_scanner.Take(';');
    return true;
  }

  // An editor may leave a stray character before the magic. It is passed over on the first line only, so that no
  // other text is taken for a STEP file.
  bool TakeMagicAfterStrayBytes() {
    constexpr std::string_view kMagic = "ISO-10303-21";
    constexpr std::size_t kMostStrayBytes = 64;
    // At most 76 bytes are searched, so the magic may start no later than offset 64. Without a
    // line break, `find` gives the largest possible value and the limit applies.
    const std::string_view firstLine = m_text.substr(0, std::min(m_text.find('\n'), kMostStrayBytes + kMagic.size()));
    // The offset found in the upper-case copy is used in the text itself, so the conversion must
    // keep every byte in its place.
    const std::size_t magic = base::ToUpperCase(firstLine).find(kMagic);
    if (magic == std::string::npos) return false;
    m_scanner.MoveTo(m_text.data() + magic);
    TakeMarker(kMagic);
    m_file.errors.AddAboutFile("Stray bytes before ISO-10303-21 on the first line are passed over");
    return true;
  }

  void ParseHeader() {
    TakeMarker("HEADER");
    // An entity's "#" or the word DATA ends the header as well, so a missing ENDSEC does not cost
    // the data section.
    while (!m_scanner.AtEnd() && m_scanner.Peek() != '#' && !TakeMarker("ENDSEC") && !TakeMarker("DATA")) {
      const char* start = m_scanner.Position();
      if (!ReadHeaderStatement(m_scanner, m_file.header, m_hasEmptyHeaderParameter)) PassOverMalformed(start);
    }
    if (m_hasEmptyHeaderParameter) {
      m_file.errors.AddAboutFile(
          "A parameter of the header is empty; this and every further empty attribute of the file is read as unset");
    }
    if (m_file.header.schemaVersion == SchemaVersion::Unknown) {
      m_file.errors.AddAboutFile("The header names no IFC schema: '" + Excerpt(m_file.header.schema) + "'");
    }
  }

  // Whether the end marker was reached.
  bool ParseData() {
    // Created after the header has been read, because it is given the header and the flag for
    // empty parameters.
    EntityParser parser(m_scanner, m_file.header, m_file.arena, m_file.errors, m_hasEmptyHeaderParameter);
    while (!m_scanner.AtEnd()) {
      // `AtEnd` has already passed over blanks and comments, so this is the statement's first
      // character and gives its line in an error message.
      const char* start = m_scanner.Position();
      if (m_scanner.Peek() == '#') {
        if (!ParseEntity(parser)) PassOverMalformed(start);
      } else if (m_scanner.TakeWord("END-ISO-10303-21")) {
        return true;
      } else if (!TakeMarker("ENDSEC") && !TakeMarker("DATA") && !m_scanner.Take(';')) {
        PassOverMalformed(start);
      }
    }
    return false;
  }

  bool ParseEntity(EntityParser& parser) {
    const auto id = m_scanner.TakeId();
    // An id too large for an int makes the statement malformed, and nothing is added for it.
    if (!id || *id == StepScanner::kIdOutOfRange || !m_scanner.Take('=')) return false;
    const BuildingEntity* entity = parser.ReadEntity(*id);
    // Once the id and the equals sign are read, one entity is added either way: a statement that
    // cannot be read leaves a placeholder under its id.
    m_file.entities.push_back(entity ? entity : parser.Placeholder(*id));
    return entity != nullptr;
  }

  void PassOverMalformed(const char* start) {
    // Counting lines goes through all the text before the statement, so the message is handed over
    // as a callback instead of being built first.
    m_file.errors.Add([&] {
      const auto line = 1 + std::count(m_text.data(), start, '\n');
      return "Malformed statement in line " + std::to_string(line) + ": " +
             Excerpt(m_text.substr(start - m_text.data()));
    });
    // The statement may have swallowed sound ones, so it is searched again, unless that has become the rule.
    const auto length = static_cast<std::size_t>(m_scanner.Position() - start);
    // The allowance starts at twice the size of the text and shrinks by each stretch read again,
    // which keeps the total work bounded when many statements are malformed. `SkipToNextStatement`
    // passes at least one character, so going back to the start cannot loop forever.
    if (length <= m_rereadAllowance) {
      m_rereadAllowance -= length;
      m_scanner.MoveTo(start);
    }
    m_scanner.SkipToNextStatement();
  }

  std::string_view m_text;
  StepScanner m_scanner;
  ParsedFile& m_file;
  std::size_t m_rereadAllowance;
  bool m_hasEmptyHeaderParameter = false;
};

ParsedFile ParseFile(const std::string& path) {
  // Declared outside the `try`, so that a read error still returns a file, with the message in its
  // errors.
  ParsedFile file;
  try {
    const io::InputFile input(path);
    // Holds the text alone and goes out of scope before linking, which is possible because
    // `ParsedFile` does not refer to the text.
    Arena memory;
    // The additional byte is the zero that must follow the text. It is not written here, so it
    // depends on the memory that `Allocate` hands out.
    char* text = memory.Allocate(input.Size() + 1);
    input.Read(0, {reinterpret_cast<std::uint8_t*>(text), input.Size()});
    FileParser({text, input.Size()}, file).Parse();
  } catch (const io::ReadError& error) {
    file.errors.AddAboutFile(ToValidUtf8(error.what()));
  }
  return file;
}

std::shared_ptr<const BuildingModel> ToModel(ParsedFile file) {
  // Linking has to come first: it uses the arena and the error log, which the next statement moves
  // or empties into the model.
  EntityIndex index = Link(std::move(file.entities), file.header.schemaVersion, file.arena, file.errors);
  return std::make_shared<const BuildingModel>(std::move(file.header), std::move(file.arena), std::move(index),
                                               file.errors.TakeMessages());
}

}  // namespace

std::shared_ptr<const BuildingModel> ReadStepFile(const std::string& path) {
  const BulkScope scope;
  return ToModel(ParseFile(path));
}

std::shared_ptr<const BuildingModel> ReadStepText(std::string_view text) {
  const BulkScope scope;
  ParsedFile file;
  // A view need not be followed by a zero byte, but a `std::string` is.
  const std::string terminated(text);
  FileParser(terminated, file).Parse();
  return ToModel(std::move(file));
}

}  // namespace ifc
