/*
 * Finds the colours that a STEP file gives to its items. `ReadStyles` goes through the styled
 * items, `FindColor` follows the references of each from style to style down to a colour, and the
 * result is kept by the id of the item or, for a path of several occurrences, in a list. `Paint`
 * later looks an entity up by its id. A style that leads to no colour is passed over without an
 * error.
 */
#include <algorithm>

#include "q7g/exchange/StepSolids.h"

namespace q7g::step {
namespace {

// The attribute of each class that leads on to the colour of a surface.
constexpr std::pair<std::string_view, size_t> kWaysToColor[] = {{"PRESENTATION_STYLE_ASSIGNMENT", 0},
                                                                {"PRESENTATION_STYLE_BY_CONTEXT", 0},
                                                                {"SURFACE_STYLE_USAGE", 1},
                                                                {"SURFACE_SIDE_STYLE", 1},
                                                                {"SURFACE_STYLE_FILL_AREA", 0},
                                                                {"FILL_AREA_STYLE", 1},
                                                                {"FILL_AREA_STYLE_COLOUR", 1},
                                                                {"SURFACE_STYLE_RENDERING", 1},
                                                                {"SURFACE_STYLE_RENDERING_WITH_PROPERTIES", 1}};
// Lists and references take a step each, so a style that leads back to itself ends here.
constexpr int kLongestWay = 16;

// Red is the lowest byte, as in `PackColor`.
constexpr std::pair<std::string_view, uint32_t> kNamedColors[] = {
    {"BLACK", 0x000000}, {"RED", 0x0000FF},     {"GREEN", 0x00FF00}, {"YELLOW", 0x00FFFF},
    {"BLUE", 0xFF0000},  {"MAGENTA", 0xFF00FF}, {"CYAN", 0xFFFF00},  {"WHITE", 0xFFFFFF}};

std::optional<uint32_t> FindColor(File& file, const Value& style, int stepsLeft) {
  if (stepsLeft == 0) return std::nullopt;
  if (style.IsList()) {
    for (const Value& member : style.Members()) {
      // The first member that leads to a colour wins.
      if (const std::optional<uint32_t> color = FindColor(file, member, stepsLeft - 1)) return color;
    }
  }
  if (!style.IsReference()) return std::nullopt;
  const Entity entity = file.Get(style);
  // The attributes below are counted as in a simple entity.
  if (entity.IsComplex()) return std::nullopt;
  if (entity.Is("COLOUR_RGB")) return exchange::PackColor(entity[1].Number(), entity[2].Number(), entity[3].Number());
  for (const auto& [name, color] : kNamedColors) {
    if (entity.Is("DRAUGHTING_PRE_DEFINED_COLOUR") && entity[0].Text() == name) return color;
  }
  for (const auto& [type, attribute] : kWaysToColor) {
    if (entity.Is(type)) return FindColor(file, entity[attribute], stepsLeft - 1);
  }
  return std::nullopt;
}

}  // namespace

// A style that holds in one context only is the colour of that context, when it is one occurrence: it would colour its
// item everywhere else too. A context of several occurrences is a path to one of them.
Styles ReadStyles(File& file) {
  Styles styles;
  // The order matters: a later type replaces the colour that an earlier one gave to the same item.
  for (const std::string_view type :
       {"STYLED_ITEM", "OVER_RIDING_STYLED_ITEM", "CONTEXT_DEPENDENT_OVER_RIDING_STYLED_ITEM"}) {
    for (const Entity& styled : file.All(type)) {
      const Attributes own = styled.Own("STYLED_ITEM", 1);
      const std::optional<uint32_t> color = FindColor(file, own[0], kLongestWay);
      if (!color) continue;
      if (!type.starts_with("CONTEXT")) {
        if (own[1].IsReference()) styles.colors[own[1].Reference()] = *color;
        continue;
      }
      PathColor path{.color = *color};
      // Unlike `own`, this counts from the name on, so the list of occurrences is number 4.
      for (const Value& occurrence : styled.Own(type, 0)[4].Members()) {
        if (occurrence.IsReference()) path.path.insert(occurrence.Reference());
      }
      if (path.path.size() == 1) styles.colors[*path.path.begin()] = *color;
      if (path.path.size() > 1) styles.paths.push_back(std::move(path));
    }
  }
  return styles;
}

void Paint(const Colors& colors, Id entity, MbAttributeContainer& target) {
  // An entity without a colour leaves the target as it was.
  if (const auto color = colors.find(entity); color != colors.end()) target.SetColor(color->second);
}

}  // namespace q7g::step
