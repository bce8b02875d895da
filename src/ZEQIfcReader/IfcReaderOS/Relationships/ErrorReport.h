#pragma once

#include "ZEQIfcReader/IfcReaderOS/Relationships/ZEQIfcRelUtils.h"

// The error lines of the data-object converters. With a null list nothing is written.
namespace ZEQ {

// The depth of the lines about what a query finds; the query's own line is one above.
constexpr int kRelatedItemDepth = 2;

// "IfcMaterial #12"
std::string NamedById(std::string_view className, const BuildingEntity& entity);
// "IfcGroup '2Xk…'"
std::string NamedByGuid(std::string_view className, const IfcRoot& root);

// Appends "3> text".
void ReportLine(ErrorLines* errors, int depth, std::string_view text);
// Appends "3> subject had 2 conversion errors", unless the count is 0.
void ReportCount(ErrorLines* errors, int depth, std::string_view subject, int count);

// Puts a heading over the lines that are added between its construction and `Close`.
class ErrorScope {
 public:
  explicit ErrorScope(ErrorLines* errors) : m_errors(errors), m_earlierCount(errors ? errors->size() : 0) {}

  // Inserts "3> subject has errors", unless no line was added.
  void Close(int depth, std::string_view subject) const;

 private:
  ErrorLines* m_errors;
  std::size_t m_earlierCount;
};

}  // namespace ZEQ
