/*
 * Turns records of raw pointers and counts into strings, vectors and maps, so that a Node stays
 * usable after the record's memory is gone. Node's constructor drives the nested copies, and texts
 * that come with a length pass through CopyBytes, which rejects a pointer and length that
 * disagree.
 */
#include "support/HostRecords.h"

#include <algorithm>
#include <span>
#include <stdexcept>

namespace test_host {
namespace {

Placement CopyPlacement(const float* values) {
  Placement placement;
  std::copy_n(values, placement.size(), placement.begin());
  return placement;
}

Property CopyProperty(const TElementProperty& record) {
  Property property{.unit = record.unit};
  // Without a value `kind` stays empty, which keeps this case apart from a value that has no
  // texts.
  if (const TElementPropertyValue* value = record.value) {
    property.kind = value->kind;
    for (int i = 0; i < value->textCount; ++i)
      property.texts.push_back(CopyBytes(value->texts[i], value->textLengths[i]));
  }
  return property;
}

PropertySet CopyPropertySet(const TElementPropertySet& record) {
  PropertySet set{.type = record.type};
  for (const TElementProperty& property : std::span(record.properties, record.propertyCount)) {
    // A repeated name overwrites the earlier property; sets in a Node behave the same way.
    set.properties[CopyBytes(property.name, property.nameLength)] = CopyProperty(property);
  }
  return set;
}

Grid CopyGrid(const TIfcGrid& record) {
  Grid grid{.placement = CopyPlacement(record.placement)};
  for (const TIfcGridAxis& axis : std::span(record.axes, record.axisCount)) {
    grid.axes.push_back(
        {axis.id, axis.curveKind, {axis.coordinates, axis.coordinates + axis.coordinateCount}, axis.tag});
  }
  return grid;
}

}  // namespace

std::string CopyBytes(const char* bytes, int length) {
  // An empty text must come as null: a pointer with length 0 throws too.
  if ((bytes == nullptr) != (length == 0)) throw std::logic_error("The host was sent bytes that belie their length");
  return {bytes, bytes + length};
}

Node::Node(const TIfcNode& record)
    : globalId(record.globalId),
      className(record.className ? record.className : ""),
      name(CopyBytes(record.name, record.nameLength)),
      state(record.state) {
  if (record.parentGlobalId) parentGlobalId = record.parentGlobalId;
  // A negative count means no list at all, while 0 gives an empty list.
  if (record.itemTypeCount >= 0) itemTypes.emplace(record.itemTypes, record.itemTypes + record.itemTypeCount);
  for (const TElementPropertySet& set : std::span(record.propertySets, record.propertySetCount)) {
    propertySets[CopyBytes(set.name, set.nameLength)] = CopyPropertySet(set);
  }
  if (record.grid) grid = CopyGrid(*record.grid);
  for (unsigned i = 0; i < record.meshCount; ++i) {
    // A mesh used at two places gives two entries with the same UUID, each with its own placement
    // and color and a `mesh` that is still null.
    for (const TMeshProperties& use : std::span(record.meshProperties[i], record.meshPropertyCounts[i])) {
      meshes.push_back({.placement = CopyPlacement(use.placement), .color = use.color, .uuid = record.meshUuids[i]});
    }
  }
}

const std::string& Node::Text(const std::string& set, const std::string& property) const {
  if (!propertySets.contains(set) || !propertySets.at(set).properties.contains(property)) {
    throw std::out_of_range(globalId + " has no property " + set + "." + property);
  }
  // A property that exists but has no texts also throws `std::out_of_range`, from `at(0)`.
  return propertySets.at(set).properties.at(property).texts.at(0);
}

}  // namespace test_host
