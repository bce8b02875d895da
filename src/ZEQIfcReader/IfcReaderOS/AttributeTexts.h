#pragma once

#include <algorithm>
#include <numeric>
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

  // Remembers in which order the names of the last texts sort, so that texts that come with the same names in the
  // same order, as those of objects of one class mostly do, are not sorted again. Names count as the same when they
  // lie at the same place, so every name it is given must stay in place as long as it lives, as those of the schema
  // do.
  class NameOrder {
   public:
    // The positions of `texts` in ascending order of their names.
    const std::vector<std::size_t>& Of(const std::vector<NamedText>& texts) {
      const bool isRepeat = std::ranges::equal(texts, m_names, [](const NamedText& text, std::string_view name) {
        return text.first.data() == name.data() && text.first.size() == name.size();
      });
      if (isRepeat) return m_positions;
      m_names.clear();
      for (const NamedText& text : texts) m_names.push_back(text.first);
      m_positions.resize(texts.size());
      std::iota(m_positions.begin(), m_positions.end(), 0);
      std::ranges::sort(m_positions, {}, [&](std::size_t position) { return m_names[position]; });
      return m_positions;
    }

   private:
    std::vector<std::string_view> m_names;
    std::vector<std::size_t> m_positions;
  };

  AttributeTexts() = default;
  // The names must differ.
  explicit AttributeTexts(std::vector<NamedText> texts) {
    NameOrder order;
    Take(texts, order);
  }
  AttributeTexts(std::vector<NamedText> texts, NameOrder& order) { Take(texts, order); }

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
  void Take(std::vector<NamedText>& texts, NameOrder& order) {
    m_entries.reserve(texts.size());
    for (const std::size_t position : order.Of(texts)) {
      m_entries.emplace_back(texts[position].first, std::move(texts[position].second));
    }
  }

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
