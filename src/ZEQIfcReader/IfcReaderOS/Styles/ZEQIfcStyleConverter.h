#pragma once

#include <string>

#include "ZEQIfcTypes/ZEQIfcTypes.h"
#include "ifc/Forward.h"

// Presentation styles as descriptions: maps whose keys and nesting follow the IFC attributes. Every function adds to
// the map that it is given. An attribute that is unset, mandatory or not, gives no key. Texts are UTF-8.
namespace ZEQ {

class VariantMap;

// The name with blanks for its control characters.
std::string GetStyleName(const IfcPresentationStyle& style);

// The style must not be null. A name of the style or of an external reference, or a descriptive size, that the reader
// could not decode is written as "UNKNOWN" and raises `errors`, as does such a text in a hatch line's curve style.
void getCurveStyle(const IfcCurveStyle* style, VariantMap& description, int& errors);
void getFillAreaStyle(const IfcFillAreaStyle* style, VariantMap& description, int& errors);
void getSurfaceStyle(const IfcSurfaceStyle* style, VariantMap& description, int& errors);
void getTextStyle(const IfcTextStyle* style, VariantMap& description, int& errors);

// Colour components go from 0 to 255.
void createSurfaceStyle(const std::string& name, int id, int red, int green, int blue, double transparency,
                        VariantMap& description);
void createCurveStyle(const std::string& name, int id, int red, int green, int blue, double width,
                      VariantMap& description);

// The default styles of a class of elements. Those for fill areas and texts are empty.
void createDefaultSurfaceStyle(IfcTypes::Enum type, const std::string& name, int id, VariantMap& description);
void createDefaultCurveStyle(IfcTypes::Enum type, const std::string& name, int id, VariantMap& description);
void createDefaultFillAreaStyle(IfcTypes::Enum type, const std::string& name, int id, VariantMap& description);
void createDefaultTextStyle(IfcTypes::Enum type, const std::string& name, int id, VariantMap& description);

}  // namespace ZEQ
