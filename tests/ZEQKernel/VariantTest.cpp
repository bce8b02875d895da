/*
 * Checks that a Variant owns its contents, how it converts between kinds, and how it goes to JSON
 * and back. Many results are compared through ToString(false), so a change in the writer also
 * shows in the tests of copying and parsing. The reader takes more than strict JSON, such as
 * undefined and a map entry without a value, which becomes an Invalid Variant and is written as
 * nothing again. Malformed text gives an Invalid Variant.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <iomanip>
#include <sstream>

#include "ZEQKernel/Tessellation.h"
#include "ZEQKernel/Variant.h"
#include "ZEQKernel/VariantStreamer.h"
#include "support/CommaLocale.h"

namespace ZEQ {
namespace {

using Type = Variant::Type;

TEST(Variant, CopiesAreDeep) {
  const Variant original = VariantMap{{"list", VariantArray{1, "a"}}};
  Variant copy = original;
  EXPECT_TRUE(copy.IsEqualTo(original));
  copy.ShareMap()["list"].ShareArray().AddMap()("k", true)("j", 2u);
  EXPECT_EQ(copy.ToString(false), R"({"list":[1,"a",{"j":2,"k":true}]})");
  EXPECT_EQ(original.ToString(false), R"({"list":[1,"a"]})");
}

TEST(Variant, CanBeAssignedAPartOfItself) {
  // Long enough to need heap memory in the usual std::string implementations, so the text is lost
  // if a step below frees the old contents before it takes the part.
  const std::string text(100, 'x');
  Variant value = VariantArray{VariantMap{{"a", VariantArray{text, 1}}}, 2};
  value.Copy(value.RefArray()[0]);
  value = std::move(value.ShareMap()["a"]);
  value.Copy(value);
  value.InitString(value.RefArray()[0].RefString());
  value.InitString(value.RefString());
  EXPECT_EQ(value.RefString(), text);
}

TEST(Variant, ReadsStrictlyOrConverting) {
  int integer = 7;
  EXPECT_FALSE(Variant(1u).GetValue(integer));
  EXPECT_EQ(integer, 7);
  EXPECT_TRUE(Variant(-3).GetValue(integer));
  EXPECT_EQ(integer, -3);

  // Conversion to int cuts towards zero and clamps a double that is too large; an unsigned value
  // wraps instead, so 4294967295 becomes -1.
  EXPECT_EQ(Variant(-2.7).AsInt(0), -2);
  EXPECT_EQ(Variant(4294967295u).AsInt(0), -1);
  EXPECT_EQ(Variant(1e300).AsInt(0), 2147483647);
  // NaN counts as a number, so the result is 0 and not the fallback 5.
  EXPECT_EQ(Variant(std::nan("")).AsInt(5), 0);
  EXPECT_EQ(Variant(-1.0f).AsUnsigned(0), 4294967295u);
  // Doubles wrap at 2^32 = 4294967296 here: 4294967298.5 is cut to 4294967298, and 2 remains.
  EXPECT_EQ(Variant(4294967298.5).AsUnsigned(0), 2u);
  EXPECT_EQ(Variant(true).AsFloat(0), 1);
  EXPECT_EQ(Variant("1").AsDouble(9), 9);
  EXPECT_THAT(Variant(VariantArray{"a", 1, "b"}).AsStringArray(), testing::ElementsAre("a", "b"));
  EXPECT_THROW(Variant(VariantArray()).RefMap(), std::logic_error);
}

TEST(Variant, MapsTellWhatTheyHold) {
  const VariantMap map{{"flag", true},
                       {"none", VariantArray()},
                       {"numbers", VariantArray{1, 2u, 3.0f, 4.0}},
                       {"mixed", VariantArray{1, true}}};
  EXPECT_TRUE(map("missing").Is(Type::Invalid));
  EXPECT_FALSE(map.contains("missing"));
  EXPECT_FALSE(map.ContainsNumber("flag"));
  EXPECT_TRUE(map.ContainsNumberArray("numbers", true));
  EXPECT_FALSE(map("numbers").IsIntArray(true));
  EXPECT_FALSE(map.ContainsNumberArray("mixed", false));
  // The flag decides about empty arrays: true demands at least one element, false lets an empty
  // array pass, though not a missing key.
  EXPECT_TRUE(map.ContainsStringArray("none", false));
  EXPECT_FALSE(map.ContainsStringArray("none", true));
  EXPECT_FALSE(map.ContainsStringArray("missing", false));

  Variant value = VariantMap{{"b", 1}, {"a", "x"}};
  // The values come out in the order of their keys, so the "x" of "a" precedes the 1 of "b". An
  // array is refused.
  EXPECT_TRUE(value.TransformMapToArray());
  EXPECT_FALSE(value.TransformMapToArray());
  EXPECT_EQ(value.ToString(false), R"(["x",1])");
}

TEST(Variant, EqualityNeedsTheSameKindAndAllowsForRounding) {
  // The tolerance depends on the type: floats 5e-7 apart at 1 are equal, doubles 1e-13 apart at 0
  // are not.
  const std::tuple<Variant, Variant, bool> cases[] = {{Variant(), Variant(), true},
                                                      {1, 1u, false},
                                                      {1.0f, 1.0000005f, true},
                                                      {0.0, 1e-15, true},
                                                      {0.0, 1e-13, false},
                                                      {std::nan(""), std::nan(""), false},
                                                      {VariantArray{1, 2}, VariantArray{1, 2, 3}, false},
                                                      {VariantMap{{"a", 1}}, VariantMap{{"b", 1}}, false},
                                                      {VariantMap{{"a", 1}}, VariantMap{{"a", 2}}, false}};
  for (const auto& [a, b, expected] : cases) EXPECT_EQ(a.IsEqualTo(b), expected) << b.ToString(false);
}

TEST(VariantJson, WritesEveryKindWhateverTheLocale) {
  // In this locale the decimal sign is a comma, which would split a number in two inside a JSON
  // array.
  const CommaLocale locale;
  // Up to 9 digits for a float and 17 for a double are enough to read the same value back, and
  // trailing zeros go: 3000.0 becomes 3000. Bytes come out as base64.
  const std::pair<Variant, const char*> cases[] = {
      {-12345, "-12345"},
      {4294967295u, "4294967295"},
      {0.1f, "0.100000001"},
      {1e-7, "9.9999999999999995e-08"},
      {3000.0, "3000"},
      {"\"\\/\n\t\x1F\xC3\xA9", R"("\"\\/\n\t\u001fé")"},
      {Variant::Bytes{'a', 'b', 'c', 0}, R"("YWJjAA==")"},
      {Variant::Bytes{0xFB, 0xFF}, R"("+/8=")"},
      {Variant().InitNull(), "null"},
      {Variant().InitUndefined(), "undefined"},
      {VariantMap{{"a\n", Variant()}, {"b", false}}, R"({"a\n":,"b":false})"}};
  for (const auto& [value, expected] : cases) {
    std::ostringstream out;
    value.Output(out);
    EXPECT_EQ(out.str(), expected);
    EXPECT_EQ(value.ToString(false), expected);
  }
}

TEST(VariantJson, IndentsPrettyText) {
  const VariantMap map{{"a", VariantArray{1, VariantMap()}}, {"b", VariantArray()}};
  std::ostringstream out;
  VariantStreamer(true).Process(map, out);
  EXPECT_EQ(out.str(), "{\n  \"a\":[\n    1,\n    {}\n  ],\n  \"b\":[]\n}");
  EXPECT_EQ(Variant::Parse(out.str()).ToString(false), map.ToString(false));
}

TEST(VariantJson, ATessellationIsWrittenFlatAndReadBack) {
  Tessellation mesh;
  mesh.AddFace({0, 0, 0, 1, 0, 0, 0, 1.0f / 3, 0}, {0, 1, 2});
  mesh.AddEdge({0, 0, 0, 2, 0, 0}, {0, 1, 1, 0});
  const std::string text = Variant(mesh).ToString(true);
  EXPECT_EQ(text, R"({"pointVertices":[],"faceVertices":[0,0,0,1,0,0,0,0.333333,0],"triangles":[0,1,2],)"
                  R"("edgeVertices":[0,0,0,2,0,0],"edgeGroups":[4],"segments":[0,1,1,0]})");
  // The text has no entry for the faces, so the mesh has to lose them before it can equal what was
  // read. The third was written as 0.333333, which the comparison has to accept.
  mesh.faces.clear();
  EXPECT_TRUE(Tessellation::Parse(Variant::Parse(text))->IsEqualTo(mesh));

  std::ostringstream out;
  Variant(mesh).Output(out << std::fixed << std::setprecision(2));
  EXPECT_THAT(out.str(), testing::HasSubstr("0.00,0.33,0.00]"));
}

TEST(VariantJson, ReadsWellFormedText) {
  // Of two values for "a" the later one wins, the surrogate pair d83d, de00 becomes one character,
  // and exponents too long for an integer end in inf or 0.
  const std::pair<const char*, const char*> cases[] = {
      {" [ 1 ,\t2.5e1 ,\r\nTRUE , Null, undefined ] ", "[1,25,true,null,undefined]"},
      {"[-0,25E-2,1e+2]", "[-0,0.25,100]"},
      {R"({"a":1,"b": ,"a":2,"c":})", R"({"a":2,"b":,"c":})"},
      {R"("\/\b\u0000\u00E9\u20ac\ud83d\ude00")", R"("/\b\u0000é€😀")"},
      {"[1e99999999999999999999,1e-99999999999999999999,0e99999999999999999999]", "[inf,0,0]"}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(Variant::Parse(text).ToString(false), expected);
  // The text ends at the zero byte, so only the 7 is read.
  EXPECT_TRUE(Variant::Parse(std::string("7\0x", 3)).Is(Type::Double));
}

TEST(VariantJson, RefusesMalformedText) {
  for (const char* text : {"",        "01",       "+1",          ".5",          "1.",          "1e",         "1e+-1",
                           "-",       "nullx",    "nul",         "[1,]",        "[,1]",        "[1",         "[1 2]",
                           "{1:2}",   R"({"a"})", R"({"a":1,})", R"({"a":x})",  R"({"a":)",    R"("open)",   "\"\n\"",
                           R"("\q")", R"("\)",    R"("\u12)",    R"("\u12g4")", R"("\ud83d")", R"("\ude00")"}) {
    EXPECT_TRUE(Variant::Parse(text).Is(Type::Invalid)) << text;
  }
}

TEST(VariantJson, NestingIsBounded) {
  const auto nested = [](std::size_t depth) {
    return Variant::Parse(std::string(depth, '[') + std::string(depth, ']'));
  };
  EXPECT_TRUE(nested(500).Is(Type::Array));
  // Without a limit, a reader that calls itself for each level would run out of stack here.
  EXPECT_TRUE(nested(1'000'000).Is(Type::Invalid));
}

}  // namespace
}  // namespace ZEQ
