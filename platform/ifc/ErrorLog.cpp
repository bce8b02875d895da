/*
 * Words the error messages and makes names and texts from the file short enough to stand in them.
 */
#include "ifc/ErrorLog.h"

#include <algorithm>

#include "ifc/StepText.h"

namespace ifc {

void ErrorLog::Add(const BuildingEntity& entity, const AttributeInfo& attribute, std::string_view problem) {
  Add([&] {
    return EntityLabel(entity.id(), entity.className()) + ": " + attribute.name + " " + std::string(problem);
  });
}

std::vector<std::string> ErrorLog::TakeMessages() {
  // This line comes on top of `kMostMessages`, so 103 errors give 100 messages and one that counts
  // 3.
  if (m_omittedCount > 0) m_messages.push_back("Further errors not listed: " + std::to_string(m_omittedCount));
  return std::move(m_messages);
}

std::string EntityLabel(int id, std::string_view className) {
  return "#" + std::to_string(id) + "=" + Excerpt(className);
}

std::string Excerpt(std::string_view text) {
  constexpr std::size_t kLongestExcerpt = 60;
  text = text.substr(0, kLongestExcerpt);
  // As a signed char a byte above 127 would be negative and end the excerpt.
  const auto end = std::ranges::find_if(text, [](unsigned char c) { return c < ' '; });
  return ToValidUtf8({text.begin(), end});
}

}  // namespace ifc
