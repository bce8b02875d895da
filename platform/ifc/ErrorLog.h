#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <vector>

#include "ifc/Entity.h"

namespace ifc {

// Collects the first error messages about a file and counts the rest.
class ErrorLog {
 public:
  static constexpr std::size_t kMostMessages = 100;

  // Calls `makeMessage` only if there is room for its text.
  void Add(std::invocable auto makeMessage) {
    if (m_messages.size() < kMostMessages) {
      m_messages.push_back(makeMessage());
    } else {
      ++m_omittedCount;
    }
  }

  // Adds "#12=IfcWall: Name " and the problem.
  void Add(const BuildingEntity& entity, const AttributeInfo& attribute, std::string_view problem);

  // Adds a message about the file as a whole, which is never left out.
  void AddAboutFile(std::string message) { m_messages.push_back(std::move(message)); }

  std::vector<std::string> TakeMessages();

 private:
  std::vector<std::string> m_messages;
  std::size_t m_omittedCount = 0;
};

// "#12=IfcWall", with a name from the file cut to a readable length.
std::string EntityLabel(int id, std::string_view className);

// The start of a text from the file, fit for a one-line message.
std::string Excerpt(std::string_view text);

}  // namespace ifc
