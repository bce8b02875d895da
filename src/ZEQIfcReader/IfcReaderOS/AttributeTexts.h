#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ZEQ {

// Texts by attribute name, in ascending order of names and each name once. A record has a few dozen at most, so
// they lie in one vector: looking one up compares a few names, and the texts of a record take one allocation.
class AttributeTexts {
 public:
  using Entry = std::pair<std::string, std::string>;
  using const_iterator = std::vector<Entry>::const_iterator;
  // A name that outlives the texts made of it, such as one of the schema, and its text.
  using NamedText = std::pair<std::string_view, std::string>;

  AttributeTexts() = default;
  // The names must differ.
  explicit AttributeTexts(std::vector<NamedText> texts) {
    std::ranges::sort(texts, {}, &NamedText::first);
    m_entries.reserve(texts.size());
    for (auto& [name, text] : texts) m_entries.emplace_back(name, std::move(text));
  }

  const_iterator begin() const { return m_entries.begin(); }
  const_iterator end() const { return m_entries.end(); }
  std::size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }

  // Null when there is no text of that name.
  const std::string* Find(std::string_view name) const {
    const auto found = LowerBound(name);
    return found != m_entries.end() && found->first == name ? &found->second : nullptr;
  }

  // Replaces a text of the same name.
  void Set(std::string_view name, std::string text) {
    const auto found = LowerBound(name);
    if (found != m_entries.end() && found->first == name) {
      found->second = std::move(text);
    } else {
      m_entries.emplace(found, name, std::move(text));
    }
  }

  // Keeps a text of the same name; false then.
  bool Add(std::string_view name, std::string text) {
    const auto found = LowerBound(name);
    if (found != m_entries.end() && found->first == name) return false;
    m_entries.emplace(found, name, std::move(text));
    return true;
  }

 private:
  std::vector<Entry>::iterator LowerBound(std::string_view name) {
    return std::ranges::lower_bound(m_entries, name, {},
                                    [](const Entry& entry) -> std::string_view { return entry.first; });
  }
  std::vector<Entry>::const_iterator LowerBound(std::string_view name) const {
    return std::ranges::lower_bound(m_entries, name, {},
                                    [](const Entry& entry) -> std::string_view { return entry.first; });
  }

  std::vector<Entry> m_entries;
};

}  // namespace ZEQ
