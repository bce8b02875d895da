/*
 * Looks properties up by name in a linear scan and replaces, appends or removes the entry that it
 * finds. All changes by name go through the same search, so they agree on which of several equal
 * names is meant.
 */
#include "ZEQKernel/ZEQPropertiesHolder.h"

#include "ZEQKernel/Diagnostics.h"

namespace ZEQ {
namespace {

template <class List>
auto FindByName(List& properties, const std::string& name) {
  // An iterator into `properties`, or its end. Testing the pointer first keeps null entries, which
  // the constructor lets in, from being dereferenced.
  return std::ranges::find_if(properties, [&](const auto& property) { return property && property->Name() == name; });
}

std::string DescribeReplacement(const Property& held, const Property& added) {
  return "Replaced property " + added.Name() + " value " + held.AsVariant().ToString(false) + " with " +
         added.AsVariant().ToString(false);
}

}  // namespace

std::shared_ptr<const Property> PropertiesHolder::FindProperty(const std::string& name) const {
  const auto held = FindByName(m_properties, name);
  return held == m_properties.end() ? nullptr : *held;
}

void PropertiesHolder::RemoveProperty(const std::string& name) {
  if (const auto held = FindByName(m_properties, name); held != m_properties.end()) m_properties.erase(held);
}

bool PropertiesHolder::AddProperty(std::shared_ptr<const Property> ipProperty) {
  if (!ZEQ_ASSERT(ipProperty)) return false;
  if (const auto held = FindByName(m_properties, ipProperty->Name()); held != m_properties.end()) {
    *held = std::move(ipProperty);
  } else {
    m_properties.push_back(std::move(ipProperty));
  }
  return true;
}

bool PropertiesHolder::MergeProperties(const PropertyList& properties) {
  for (const auto& pProp : properties) {
    if (!ZEQ_ASSERT(pProp)) continue;
    // The message needs the old value, so it is made before `AddProperty` replaces it.
    if (const auto held = FindProperty(pProp->Name()))
      ZEQ_ASSERT_MSG(false, DescribeReplacement(*held, *pProp).c_str());
    AddProperty(pProp);
  }
  return true;
}

}  // namespace ZEQ
