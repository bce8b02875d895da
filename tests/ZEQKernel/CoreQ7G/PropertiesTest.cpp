/*
 * Follows named, typed properties through their life: made, written to a variant map, read back,
 * visited, held and merged. The last two tests turn the kernel's codes into texts and its
 * attributes into the same properties. Most tests compare through Describe, which renders a list
 * as "name=value" texts, so that order, name and value are checked at once. Reports are part of
 * the contract and are caught by AssertionsOf.
 */
#include <cxxabi.h>
#include <gmock/gmock.h>

// A host may declare the kinds before it includes their header.
namespace ZEQ {
// These lines compile together with the header only if it defines each kind as a class, since an
// alias of the same name would clash with them.
class BoolProperty;
class IntProperty;
class StringArrayProperty;
class CompositeArrayProperty;
}  // namespace ZEQ

#include "ZEQKernel/CoreQ7G/PropertiesNaming.h"
#include "ZEQKernel/CoreQ7G/ZEQImporterQ7G.h"
#include "ZEQKernel/LogTracer.h"
#include "ZEQKernel/ZEQPropertiesHolder.h"
#include "ZEQKernel/ZEQVisitor.h"

namespace ZEQ {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::IsEmpty;
using Texts = std::vector<std::string>;

// The assertions raised, each without its file and line.
template <class Action>
Texts AssertionsOf(Action action) {
  // Reports have to reach the standard output to be captured, so the mode is switched before the
  // action and put back once the captured text is fetched.
  const auto mode = LogTracer::Instance().SetAssertMode(AssertMode::Trace);
  testing::internal::CaptureStdout();
  action();
  std::istringstream output(testing::internal::GetCapturedStdout());
  LogTracer::Instance().SetAssertMode(mode);
  Texts reports;
  for (std::string line; std::getline(output, line);) {
    // A line "ERROR: bad value, file x.cpp" becomes "bad value": the end is cut at the first ",
    // file " and seven characters go from the front, whatever they are. A line without ", file "
    // keeps its end, because substr takes npos as the rest.
    if (!line.empty()) reports.push_back(line.substr(0, line.find(", file ")).substr("ERROR: "s.size()));
  }
  return reports;
}

Texts Describe(const PropertiesHolder& holder) {
  Texts texts;
  holder.ForEachProperty([&](const Property& p) { texts.push_back(p.Name() + "=" + p.AsVariant().ToString(false)); });
  return texts;
}
Texts Describe(const PropertyList& properties) { return Describe(PropertiesHolder(properties)); }

// The other kinds have no factory of their own.
template <class Kind>
std::shared_ptr<Kind> Make(const std::string& name, const typename Kind::ValueType& value) {
  // The type of the value follows from the Kind that callers name, so braced lists such as {true,
  // false} convert. The object has to be owned by a shared_ptr for its setters to chain.
  return std::make_shared<Kind>(name, value);
}

// In the order of `PropertyType`, which is that of their names too.
PropertyList OneOfEachKind() {
  const PropertyList children{IntProperty::New("n", 1), Make<CompositeProperty>("o", {})};
  // The names rise from a to l along with the kinds. Reading back sorts by name, so only this
  // keeps the order equal on both sides of the round trip. A new kind needs its place in both
  // orders.
  return {BoolProperty::New("a", true),
          IntProperty::New("b", -7),
          Make<FloatProperty>("c", 1.5f),
          DoubleProperty::New("d", 2.25),
          StringProperty::New("e", "text"),
          Make<CompositeProperty>("f", children),
          Make<BoolArrayProperty>("g", {true, false}),
          Make<IntArrayProperty>("h", {1, 2}),
          Make<FloatArrayProperty>("i", {1.5f}),
          Make<DoubleArrayProperty>("j", {0.5, 2}),
          Make<StringArrayProperty>("k", {"x", ""}),
          Make<CompositeArrayProperty>("l", {children, {}})};
}

TEST(Properties, EveryKindSurvivesTheRoundTrip) {
  const PropertyList written = OneOfEachKind();
  VariantMap map;
  Property::SerializeProperties(PropertiesHolder(written), map);
  const PropertyList read = Property::DeserializeProperties(map);

  EXPECT_EQ(map("l").ToString(false), R"([{"n":1,"o":{}},{}])");
  EXPECT_EQ(Describe(read), Describe(written));
  for (size_t i = 0; i < read.size(); ++i) {
    // The position in the list doubles as the expected enumerator, which also shows that the kind
    // itself came back and not just a value that prints alike.
    EXPECT_EQ(static_cast<size_t>(read[i]->Type()), i);
    EXPECT_EQ(read[i]->ConstPtr(), read[i]);
  }
}

// True where New can be called with a name and a value of the kind's own type. An inherited New
// would count as well.
template <class Kind>
concept HasFactory = requires {
  Kind::New("n", typename Kind::ValueType());
};
static_assert(HasFactory<BoolProperty> && HasFactory<IntProperty> && HasFactory<DoubleProperty> &&
              HasFactory<StringProperty>);
// Adding a factory to one of these kinds stops the build here, so the list above has to change
// with it.
static_assert(!HasFactory<FloatProperty> && !HasFactory<CompositeProperty> && !HasFactory<BoolArrayProperty> &&
              !HasFactory<IntArrayProperty> && !HasFactory<FloatArrayProperty> && !HasFactory<DoubleArrayProperty> &&
              !HasFactory<StringArrayProperty> && !HasFactory<CompositeArrayProperty>);

TEST(Properties, EachKindIsAClassOfItsOwnName) {
  const char* const names[] = {"Bool",      "Int",      "Float",      "Double",      "String",      "Composite",
                               "BoolArray", "IntArray", "FloatArray", "DoubleArray", "StringArray", "CompositeArray"};
  const PropertyList properties = OneOfEachKind();
  for (size_t i = 0; i < properties.size(); ++i) {
    // The demangled name comes in memory from malloc, so the pointer must release it with free.
    // Dereferencing the property makes typeid give the kind of the object rather than its base.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(*properties[i]).name(), nullptr, nullptr, nullptr), &std::free);
    EXPECT_EQ(std::string(name.get()), "ZEQ::"s + names[i] + "Property");
  }
}

TEST(Properties, TheRoundTripSortsKeepsTheLastOfANameAndDropsEmptyArrays) {
  // The map is not empty beforehand: "kept" must outlast the writing, while "b" is overwritten,
  // first by 1 and then by 2. The null and the empty array leave nothing behind. "C" comes before
  // "b" because capitals sort first.
  VariantMap map{{"kept", 5}, {"b", "old"}};
  Property::SerializeProperties(PropertiesHolder({IntProperty::New("b", 1), nullptr, Make<IntArrayProperty>("a", {}),
                                                  IntProperty::New("b", 2), BoolProperty::New("C", false)}),
                                map);
  PropertyList read;
  EXPECT_THAT(AssertionsOf([&] { read = Property::DeserializeProperties(map); }), IsEmpty());
  EXPECT_THAT(Describe(read), ElementsAre("C=false", "b=2", "kept=5"));
}

TEST(Properties, UnreadableEntriesAreReportedOnceAndLeftOut) {
  // Entry a mixes an integer with a double, b holds an unsigned number and c has one unreadable
  // child, x. That makes three reports, one for each, and c still survives with its child y.
  const VariantMap map{{"a", VariantArray{1, 2.0}}, {"b", VariantArray{1u}}, {"c", VariantMap{{"x", 1u}, {"y", 1}}}};
  const std::string badArray = "Array property contains bad/different types of values in DeserializeArrayProperty";
  PropertyList read;
  EXPECT_THAT(AssertionsOf([&] { read = Property::DeserializeProperties(map); }),
              ElementsAre(badArray, badArray, "Failed property deserialization in DeserializeProperties"));
  EXPECT_THAT(Describe(read), ElementsAre(R"(c={"y":1})"));
}

TEST(Properties, SettersChainAndChangeEvenAnUnownedProperty) {
  const auto texts = Make<StringArrayProperty>("old", {"a", "b"});
  // Each setter returns a pointer to the same property. Value replaces the whole array, Add
  // appends to it: {"c"} and then {"d"} give ["c","d"].
  EXPECT_EQ(texts->Value({"c"})->Add({"d"})->Name("new"), texts);
  EXPECT_THAT(Describe(PropertyList{texts}), ElementsAre(R"(new=["c","d"])"));

  IntProperty unowned("n", 1);
  // The value is stored before the pointer to return is made. The throw therefore comes too late
  // to undo the change, and the property holds 2 afterwards.
  EXPECT_THROW(unowned.Value(2), std::bad_weak_ptr);
  EXPECT_EQ(unowned.Value(), 2);
}

TEST(Properties, AVisitorGetsItsKindsApartAndNoChildren) {
  // Two kinds are overridden and the others fall back to VisitProperty, which records the name. So
  // b appears as -7 and k as its first text, x. The children n and o never appear, since visiting
  // does not descend into composites.
  struct Recorder : Visitor {
    void VisitProperty(const Property& property) override { visited += property.Name(); }
    void VisitIntProperty(const IntProperty& property) override { visited += std::to_string(property.Value()); }
    void VisitStringArrayProperty(const StringArrayProperty& property) override { visited += property.Value()[0]; }
    std::string visited;
  } recorder;
  for (const auto& property : OneOfEachKind()) property->Accept(recorder);
  EXPECT_EQ(recorder.visited, "a-7cdefghijxl");
}

TEST(PropertiesHolder, TheFirstOfANameIsFoundReplacedAndRemoved) {
  // The case of names counts, so A is appended as a third property. The new a=4 takes the place of
  // a=1, and removing "a" takes out that one alone, which uncovers a=2.
  PropertiesHolder holder({IntProperty::New("a", 1), nullptr, IntProperty::New("a", 2)});
  EXPECT_TRUE(holder.AddProperty(IntProperty::New("A", 3)));
  EXPECT_TRUE(holder.AddProperty(IntProperty::New("a", 4)));
  EXPECT_FALSE(holder.AddProperty(nullptr));
  EXPECT_THAT(Describe(holder), ElementsAre("a=4", "a=2", "A=3"));
  holder.RemoveProperty("a");
  holder.RemoveProperty("");
  EXPECT_EQ(holder.FindProperty("a")->AsVariant().AsInt(), 2);
  EXPECT_EQ(holder.FindProperty(""), nullptr);
}

TEST(PropertiesHolder, MergingReportsNullsAndReplacements) {
  PropertiesHolder holder;
  const PropertyList added{IntProperty::New("n", 1), nullptr, IntProperty::New("m", 2), StringProperty::New("n", "x")};
  // A null is reported but does not turn the result false or stop the merge. The second n replaces
  // the first where it stands, so it stays ahead of m.
  EXPECT_THAT(AssertionsOf([&] { EXPECT_TRUE(holder.MergeProperties(added)); }),
              ElementsAre("Assertion failed: pProp in MergeProperties",
                          R"(Replaced property n value 1 with "x" in MergeProperties)"));
  EXPECT_THAT(Describe(holder), ElementsAre(R"(n="x")", "m=2"));
}

TEST(KernelNames, AreLetterForLetter) {
  const std::pair<int, const char*> items[] = {{0, "Undefined item"}, {228, "Curve of Coons surface derivetives"},
                                               {322, "Unknown item"}, {600, "User-defined Item"},
                                               {601, "Unknown item"}, {-1, "Unknown item"}};
  // Gaps and codes out of range, here 322, 601 and -1, share one text, which differs from that of
  // item 0.
  for (const auto& [code, name] : items) EXPECT_EQ(ImporterQ7G::GetItemTypeName(MbeSpaceType(code)), name);

  const std::pair<int, const char*> prompts[] = {
      {586, "Guide curve "}, {701, R"(Keep the boundary\surface\auto)"}, {9999, "The greatest value"}, {47, ""}};
  // Of the four prompts only 47 has no caption: it gives an empty text and is the one reported.
  EXPECT_THAT(AssertionsOf([&] {
                for (const auto& [code, caption] : prompts) EXPECT_EQ(Q7G::PromptToStr(MbePrompt(code)), caption);
              }),
              ElementsAre("Unhandled prompt value in PromptToStr"));
}

TEST(KernelAttributes, BecomePropertiesInTheirOrder) {
  MbAttributeContainer item;
  // The lowest byte is red: 0xFF563412 is read as 12, 34, 56 and written "#123456", without the
  // top byte.
  item.SetColor(0xFF563412);
  // The identifier must not show among the properties read. A bool attribute named ZEQ_ITEM_UID
  // and a string attribute named in lower case are ordinary ones and do show.
  ImporterQ7G::SetUid(item, "hidden");
  item.AddAttribute(MbAttribute::Create(at_Width, 3));
  item.AddAttribute(MbAttribute::Create(at_Anchor));
  item.AddAttribute(MbAttribute::Create(at_Visible, true));
  item.AddAttribute(MbAttribute::Create(at_Density, 7.5));
  item.AddAttribute(std::make_unique<MbBoolAttribute>("ZEQ_ITEM_UID", false));
  item.AddAttribute(MbAttribute::Create(MbeAttributeType(-1)));
  // One product attribute unfolds into three properties and one person attribute into five. Their
  // texts end at the first zero character, so "Bolt\0cut" is read as "Bolt".
  item.AddAttribute(std::make_unique<MbProductInfo>("17", "Bolt\0cut"s, ""));
  item.AddAttribute(std::make_unique<MbPersonOrganizationInfo>("4", "Works", "Steel", "Ann", Texts{"author\0cut"s}));
  item.AddAttribute(std::make_unique<MbStringAttribute>("zeq_item_uid", "a\0b"s));

  PropertyList read;
  EXPECT_THAT(AssertionsOf([&] { read = ImporterQ7G::ReadProperties(item); }),
              ElementsAre("Undefined anchor attribute in ReadProperties", "Unknown attribute type in ReadProperties"));
  // A plain string attribute keeps its zero character, unlike the texts above. It is compared raw
  // and taken off before the rest is described.
  EXPECT_EQ(read.back()->AsVariant().RefString(), "a\0b"s);
  read.pop_back();
  EXPECT_THAT(Describe(read),
              ElementsAre(R"(color="#123456")", "Thickness=3", "Visibility=true", "Density=7.5", "ZEQ_ITEM_UID=false",
                          R"(name="Bolt")", R"(description="")", R"(id="17")", R"(personName="Ann")",
                          R"(personRoles=["author"])", R"(organizationName="Works")",
                          R"(organizationDescription="Steel")", R"(organizationId="4")"));
}

}  // namespace
}  // namespace ZEQ
