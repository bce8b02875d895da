/*
 * Reads header statements one at a time into a `FileHeader`. The keyword selects a list of member
 * pointers, and a parameter's position selects the member it fills; unknown keywords and surplus
 * parameters are passed over. A parameter that fills a member is read twice, once for its text and
 * once to move past it.
 */
#include "ifc/StepHeader.h"

#include "base/Ascii.h"
#include "ifc/StepText.h"

namespace ifc {
namespace {

using Field = std::string FileHeader::*;

std::span<const Field> FieldsOf(std::string_view keyword) {
  static constexpr Field kDescription[] = {&FileHeader::description, &FileHeader::implementationLevel};
  static constexpr Field kName[] = {
      &FileHeader::name,         &FileHeader::timeStamp,           &FileHeader::author,
      &FileHeader::organization, &FileHeader::preprocessorVersion, &FileHeader::originatingSystem,
      &FileHeader::authorization};
  static constexpr Field kSchema[] = {&FileHeader::schema};
  if (base::EqualsIgnoringCase(keyword, "FILE_DESCRIPTION")) return kDescription;
  if (base::EqualsIgnoringCase(keyword, "FILE_NAME")) return kName;
  if (base::EqualsIgnoringCase(keyword, "FILE_SCHEMA")) return kSchema;
  return {};
}

SchemaVersion VersionOf(std::string_view schema) {
  // The first prefix that fits decides. IFC2X4 was the name of IFC4 while it was a draft.
  constexpr std::pair<std::string_view, SchemaVersion> kPrefixes[] = {
      {"IFC4X1", SchemaVersion::Ifc4x1}, {"IFC4X", SchemaVersion::Later}, {"IFC4", SchemaVersion::Ifc4},
      {"IFC2X4", SchemaVersion::Ifc4},   {"IFC2", SchemaVersion::Ifc2x3}, {"IFC1", SchemaVersion::Ifc2x3},
      {"IFC", SchemaVersion::Later}};
  // IFC4X3 misses the first prefix and fits IFC4X, which gives `Later`; if IFC4 came before IFC4X,
  // it would count as IFC4.
  for (const auto& [prefix, version] : kPrefixes) {
    if (base::StartsWithIgnoringCase(schema, prefix)) return version;
  }
  return SchemaVersion::Unknown;
}

// The text of the string or list of strings that the scanner stands before.
std::string FieldText(StepScanner scanner) {
  const bool isList = scanner.Take('(');
  std::string text;
  while (const auto written = scanner.TakeString()) {
    // Empty strings get no separator: ('a','','b') becomes "a, b".
    if (!text.empty() && !written->empty()) text += ", ";
    text += DecodeStepText(*written);
    if (!isList || !scanner.Take(',')) break;
  }
  return text;
}

}  // namespace

bool ReadHeaderStatement(StepScanner& scanner, FileHeader& header, bool& hasEmptyParameter) {
  const std::string_view keyword = scanner.TakeKeyword();
  if (keyword.empty() || !scanner.Take('(')) return false;
  const auto fields = FieldsOf(keyword);
  for (std::size_t index = 0; !scanner.Take(')'); ++index) {
    if (index > 0 && !scanner.Take(',')) return false;
    const bool isEmpty = scanner.Peek() == ',' || scanner.Peek() == ')';
    hasEmptyParameter |= isEmpty;
    // `FieldText` works on a copy of the scanner, so the position stays before the parameter and
    // `SkipParameter` can check the whole of it.
    if (index < fields.size()) header.*fields[index] = FieldText(scanner);
    if (!isEmpty && !scanner.SkipParameter()) return false;
  }
  // Set before the semicolon is demanded, so that a schema statement that lacks only the semicolon
  // still gives its version.
  header.schemaVersion = VersionOf(header.schema);
  if (!scanner.Take(';')) return false;
  if (!header.text.empty()) header.text += '\n';
  header.text += ToValidUtf8({keyword.data(), scanner.Position()});
  return true;
}

}  // namespace ifc
