/*
 * Builds the lines of the error list, each led by its depth, and puts a heading over a group of
 * lines once it is known that the group is not empty.
 */
#include "ZEQIfcReader/IfcReaderOS/Relationships/ErrorReport.h"

#include "ifc/classes/IfcRoot.h"

namespace ZEQ {
namespace {

std::string Line(int depth, std::string_view text) { return std::to_string(depth).append("> ").append(text); }

}  // namespace

std::string NamedById(std::string_view className, const BuildingEntity& entity) {
  return std::string(className) + " #" + std::to_string(entity.id());
}

std::string NamedByGuid(std::string_view className, const IfcRoot& root) {
  return std::string(className) + " '" + root.m_GlobalId.toString() + "'";
}

void ReportLine(ErrorLines* errors, int depth, std::string_view text) {
  if (errors) errors->push_back(Line(depth, text));
}

void ReportCount(ErrorLines* errors, int depth, std::string_view subject, int count) {
  if (count == 0) return;
  ReportLine(errors, depth, std::string(subject) + " had " + std::to_string(count) + " conversion errors");
}

void ErrorScope::Close(int depth, std::string_view subject) const {
  if (!m_errors || m_errors->size() == m_earlierCount) return;
  // With 2 lines before and 5 now, this steps back 3 from the end to index 2, so the heading lands
  // above the lines it covers.
  const auto firstAdded = std::prev(m_errors->end(), m_errors->size() - m_earlierCount);
  m_errors->insert(firstAdded, Line(depth, subject) + " has errors");
}

}  // namespace ZEQ
