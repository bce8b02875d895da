#pragma once

#include <string>
#include <string_view>

// Changes to an IFC text that keep its syntax, so that they reach what lies behind the reader.

// The text with a few changes to the values, references and classes of its entities. The seed decides which.
std::string MutateStep(std::string_view text, unsigned seed);

// The text with some entities of the donor, in the place of one of its own.
std::string GraftStep(std::string_view text, std::string_view donor, unsigned seed);
