#pragma once

#include <iosfwd>

namespace ZEQ {

class Variant;
class VariantArray;
class VariantMap;

// Writes values as JSON text, compact or indented. The text is standard JSON unless a value is `Undefined`
// ("undefined"), `Invalid` (nothing at all) or not finite. Numbers never follow the stream's locale.
class VariantStreamer {
 public:
  explicit VariantStreamer(bool pretty = false) : m_pretty(pretty) {}

  // A lone `Float` or `Double` leaves its precision on the stream; a lone tessellation takes the stream's.
  void Process(const Variant& value, std::ostream& out) const;
  void Process(const VariantArray& array, std::ostream& out) const;
  void Process(const VariantMap& map, std::ostream& out) const;

 private:
  bool m_pretty;
};

}  // namespace ZEQ
