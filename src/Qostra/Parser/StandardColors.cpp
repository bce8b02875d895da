/*
 * Gives the default colour of an IFC class from a fixed table, which is searched from the top for
 * the exact class. A class without a row of its own, even a subclass of a listed one, gets the
 * grey of `kOtherTypes`.
 */
#include "Qostra/Parser/IfcTessellationCreator.h"

namespace Qostra {
namespace {

namespace Type = ifcapi::IfcType;

constexpr IfcColor kOtherTypes{100, 100, 100, IfcColor::kFull};

struct StandardColor {
  Type::Enum type;
  IfcColor color;
  // Takes the place of the alpha in `color`, on the same scale from 0 to 255, so that several
  // classes can share a named colour at different opacities. Rows that leave it out are opaque.
  int opacity = IfcColor::kFull;
};

constexpr StandardColor colors[] = {{Type::IfcBeam, IfcColor::LightSlateGray},
                                    {Type::IfcBuildingElementProxy, IfcColor::Snow},
                                    {Type::IfcColumn, IfcColor::LightSlateGray},
                                    {Type::IfcDistributionFlowElement, IfcColor::AntiqueWhite},
                                    {Type::IfcDoor, IfcColor::CadetBlue},
                                    {Type::IfcFlowFitting, IfcColor::PaleGoldenrod},
                                    {Type::IfcFlowSegment, IfcColor::PaleVioletRed},
                                    {Type::IfcFlowTerminal, IfcColor::IndianRed},
                                    {Type::IfcFurnishingElement, IfcColor::WhiteSmoke, 178},
                                    {Type::IfcOpeningElement, IfcColor::Red, 102},
                                    {Type::IfcPlate, IfcColor::LightSteelBlue, 50},
                                    {Type::IfcProduct, IfcColor::Wheat},
                                    {Type::IfcRailing, IfcColor::Goldenrod},
                                    {Type::IfcRoof, IfcColor::LightSteelBlue},
                                    {Type::IfcSite, IfcColor::LigthGreen},
                                    {Type::IfcSlab, IfcColor::LightSteelBlue},
                                    {Type::IfcSpace, IfcColor::Red, 102},
                                    {Type::IfcStair, IfcColor::Wheat},
                                    {Type::IfcWallStandardCase, IfcColor::White},
                                    {Type::IfcWindow, IfcColor::LightSteelBlue, 50}};

}  // namespace

IfcColor IfcTessellationCreator::GetStandardColor(Type::Enum type) {
  const StandardColor* row = std::ranges::find(colors, type, &StandardColor::type);
  // IfcPlate gives 176, 196, 222 with alpha 50, about a fifth of full opacity, while IfcSlab gives
  // the same three components with alpha 255.
  return row == std::end(colors) ? kOtherTypes
                                 : IfcColor{row->color.red, row->color.green, row->color.blue, row->opacity};
}

}  // namespace Qostra
