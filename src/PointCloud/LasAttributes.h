#pragma once

#include <functional>
#include <span>
#include <utility>

#include "PointCloud/Attributes.h"

namespace las {
struct Header;
struct Point;
}  // namespace las

namespace PointCloud {

// The element type and the number of elements that the data type of an extra-bytes descriptor stands for.
std::pair<AttributeType, int> lasTypeInfo(int dataType);

// Leaves out the descriptors that reach beyond the extra bytes of a point.
std::vector<Attribute> parseExtraAttributes(const las::Header& header);

// Empty for a point format above 7.
Attributes getAttributes(const las::Header& header);

namespace Chunker {

// Copies one attribute of a block of points into their records, and widens the attribute's bounds.
using AttributeHandler = std::function<void(std::span<const las::Point> points, uint8_t* records)>;

// Resets the bounds of `attributes`, which must outlive the handlers. The position and the wave packet have none.
std::vector<AttributeHandler> createAttributeHandlers(Attributes& attributes);

}  // namespace Chunker
}  // namespace PointCloud
