/*
 * Finds names and captions by code in two constant tables with one shared binary search.
 */
#include "ZEQKernel/CoreQ7G/PropertiesNaming.h"

#include <algorithm>
#include <span>

#include "ZEQKernel/Diagnostics.h"

namespace ZEQ::Q7G {
namespace {

struct Label {
  int32_t code;
  const char* text;
};

constexpr Label kItemTypeNames[] = {
#include "ZEQKernel/CoreQ7G/ItemTypeNames.inc"
};

constexpr Label kPromptCaptions[] = {
#include "ZEQKernel/CoreQ7G/PromptCaptions.inc"
};

// FindText needs ascending codes, so an included table with an entry out of order does not
// compile.
static_assert(std::ranges::is_sorted(kItemTypeNames, {}, &Label::code));
static_assert(std::ranges::is_sorted(kPromptCaptions, {}, &Label::code));

const char* FindText(std::span<const Label> labels, int32_t code) {
  // For a code without an entry this stops at the next greater code or at the end, hence both
  // tests below.
  const auto found = std::ranges::lower_bound(labels, code, {}, &Label::code);
  return found != labels.end() && found->code == code ? found->text : nullptr;
}

}  // namespace

std::string GetItemTypeName(MbeSpaceType type) {
  const char* name = FindText(kItemTypeNames, type);
  return name ? name : "Unknown item";
}

std::string PromptToStr(MbePrompt prompt) {
  if (const char* caption = FindText(kPromptCaptions, prompt)) return caption;
  ZEQ_ASSERT_MSG(false, "Unhandled prompt value");
  return {};
}

}  // namespace ZEQ::Q7G
