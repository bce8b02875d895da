/*
 * Converts a presentation style, or the default for a class of elements, into a name and a map of
 * properties, which the catalogue then stores as JSON. The style's kind selects the converter that
 * fills the map.
 */
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcStyleImpl.h"

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcStyleUtils.h"
#include "ZEQIfcReader/IfcReaderOS/Styles/ZEQIfcStyleConverter.h"
#include "ifc/classes/IfcCurveStyle.h"
#include "ifc/classes/IfcFillAreaStyle.h"
#include "ifc/classes/IfcSurfaceStyle.h"
#include "ifc/classes/IfcTextStyle.h"

namespace ifcapi {

// For a style of none of the four kinds no converter runs, and the properties stay empty.
TIfcStyleImpl::TIfcStyleImpl(const IfcPresentationStyle* style)
    : type(getTypeOfStyle(style).type), name(ZEQ::GetStyleName(*style)) {
  if (const auto* curve = As<IfcCurveStyle>(style)) ZEQ::getCurveStyle(curve, properties, errors);
  if (const auto* fillArea = As<IfcFillAreaStyle>(style)) ZEQ::getFillAreaStyle(fillArea, properties, errors);
  if (const auto* surface = As<IfcSurfaceStyle>(style)) ZEQ::getSurfaceStyle(surface, properties, errors);
  if (const auto* text = As<IfcTextStyle>(style)) ZEQ::getTextStyle(text, properties, errors);
}

TIfcStyleImpl::TIfcStyleImpl(IfcStyleType kind, IfcType::Enum elementType, std::string styleName, int id)
    : type(kind), name(std::move(styleName)) {
  // Passes the member `name`, since `styleName` has been moved from by now.
  if (kind == IfcType::IfcCurveStyle) ZEQ::createDefaultCurveStyle(elementType, name, id, properties);
  if (kind == IfcType::IfcFillAreaStyle) ZEQ::createDefaultFillAreaStyle(elementType, name, id, properties);
  if (kind == IfcType::IfcSurfaceStyle) ZEQ::createDefaultSurfaceStyle(elementType, name, id, properties);
  if (kind == IfcType::IfcTextStyle) ZEQ::createDefaultTextStyle(elementType, name, id, properties);
}

std::string AddDefaultStyles(IfcType::Enum elementType, StyleCatalogue& catalogue) {
  std::string key = IfcType::ToString(elementType) + " default style";
  if (catalogue.contains(key)) return key;
  // The catalogue is sorted by name, so finding the highest id takes a full pass. With ids 12 and
  // 40 the new style gets 41, and in an empty catalogue 1.
  int lastId = 0;
  for (const auto& [name, style] : catalogue) lastId = std::max(lastId, style.id);
  catalogue.insert(TIfcStyleImpl(IfcType::IfcSurfaceStyle, elementType, key, lastId + 1).toStyle(lastId + 1));
  return key;
}

}  // namespace ifcapi
