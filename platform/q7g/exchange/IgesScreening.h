#pragma once

#include <IGESData_IGESModel.hxx>
#include <string_view>

// Open CASCADE trusts the counts and references of an IGES file. These throw a `FormatError` where it must not.
namespace q7g::exchange {

// Before the file is loaded: its lines, the places of its entities, their numbers, counts and pointers.
void ScreenIgesText(std::string_view content);

// Before it is translated: geometry that did not load, and references that run in a circle.
void ScreenIgesModel(const Handle(IGESData_IGESModel) & model);

}  // namespace q7g::exchange
