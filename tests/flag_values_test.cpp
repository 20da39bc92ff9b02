// The flag kinds beside boolean: their conversions and text forms, parsing flags that take a
// value in every written form, list flags over repeated parses, and reading values by name.
#include "wavecast/cmdline/flag_values.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/command_flags_internal.h"
#include "wavecast/cmdline/flag_values_internal.h"
#include "wavecast/cmdline/float_value.h"
#include "wavecast/cmdline/text.h"

namespace wavecast::cmdline {
namespace {

// Most tests here drive tables: a row holds an input, the expected error text and the expected
// state afterwards, and the loop builds fresh objects for each row so that nothing carries over.
// TextOf turns a result into plain text, empty for success, so one comparison covers acceptance
// and the exact wording of a refusal. State is checked after refusals as well, which shows that a
// refused text leaves the earlier value in place. The later tests define flags over caller
// storage, read them by name through a small command tree, and compare the float conversion with
// the standard library's.
std::string TextOf(const MaybeError& error) {
  return error ? error->text : "";
}

TEST(FlagValueTest, ConversionsAndTextForms) {
  struct Row {
    const char* kind;
    // A factory rather than a value: each row needs its own object, and a unique_ptr could not be
    // copied out of the const table.
    std::function<std::unique_ptr<FlagValue>()> make;
    std::string text;
    std::string stored;  // the text form afterwards
    std::string detail;  // empty when accepted
  };
  // The null pointer means no caller storage, so the value has to keep its number itself. Refused
  // rows expect the starting 7 back.
  auto makeInt = [] { return std::make_unique<IntValue>(nullptr, 7); };
  auto makeFloat = [] { return std::make_unique<FloatValue>(nullptr, 7); };
  // The third choice contains a quote character, so the refusal text also shows that choices are
  // escaped when they are listed.
  auto makeChoice = [] {
    return std::make_unique<ChoiceValue>(std::vector<std::string>{"warn", "info", "a\"b"}, nullptr,
                                         "info");
  };
  // Starts with one element so that replacement shows: after "a,b" the text form is [a,b], not
  // [x,a,b].
  auto makeStrings = [] {
    return std::make_unique<StringsValue>(nullptr, std::vector<std::string>{"x"});
  };
  auto makeString = [] { return std::make_unique<StringValue>(nullptr, "x"); };
  const std::string refusedInt = "ParseInt: parsing ";
  const std::string refusedFloat = "ParseFloat: parsing ";
  const std::string choices = R"(must be one of "warn", "info", "a\"b")";
  // The long float rows sit on rounding limits. Half the smallest subnormal is about
  // 2.47032822920623272e-324: the text ending in 28 lies above it and rounds up to 5e-324, the one
  // ending in 27 would round to zero and is refused as out of range. 9007199254740993 is halfway
  // between two doubles and would go to the even ...992, but the far trailing 1 tips it to ...994.
  // In "1e999x" the range error is reported ahead of the stray x, while "0e99999" is plain zero.
  const Row rows[] = {
      {"int", makeInt, "9000", "9000", ""},
      {"int", makeInt, "-3", "-3", ""},
      {"int", makeInt, "+3", "3", ""},
      {"int", makeInt, "007", "7", ""},
      {"int", makeInt, "9223372036854775807", "9223372036854775807", ""},
      {"int", makeInt, "-9223372036854775808", "-9223372036854775808", ""},
      {"int", makeInt, "9223372036854775808", "7",
       refusedInt + R"("9223372036854775808": value out of range)"},
      {"int", makeInt, "", "7", refusedInt + R"("": invalid syntax)"},
      {"int", makeInt, "9k", "7", refusedInt + R"("9k": invalid syntax)"},
      {"int", makeInt, " 1", "7", refusedInt + R"(" 1": invalid syntax)"},
      {"int", makeInt, "1.0", "7", refusedInt + R"("1.0": invalid syntax)"},
      {"int", makeInt, "0x10", "7", refusedInt + R"("0x10": invalid syntax)"},
      {"int", makeInt, "+-1", "7", refusedInt + R"("+-1": invalid syntax)"},
      {"int", makeInt, "+", "7", refusedInt + R"("+": invalid syntax)"},
      {"float", makeFloat, "1.5", "1.5", ""},
      {"float", makeFloat, "2e3", "2000", ""},
      {"float", makeFloat, ".5", "0.5", ""},
      {"float", makeFloat, "+0.25", "0.25", ""},
      {"float", makeFloat, "-0", "-0", ""},
      {"float", makeFloat, "inf", "inf", ""},
      {"float", makeFloat, "0.1", "0.1", ""},
      {"float", makeFloat, "1e999", "7", refusedFloat + R"("1e999": value out of range)"},
      {"float", makeFloat, "1,5", "7", refusedFloat + R"("1,5": invalid syntax)"},
      {"float", makeFloat, "", "7", refusedFloat + R"("": invalid syntax)"},
      {"float", makeFloat, "1.5x", "7", refusedFloat + R"("1.5x": invalid syntax)"},
      {"float", makeFloat, "5.", "5", ""},
      {"float", makeFloat, "-.5e1", "-5", ""},
      {"float", makeFloat, "1e", "7", refusedFloat + R"("1e": invalid syntax)"},
      {"float", makeFloat, "Infinity", "inf", ""},
      {"float", makeFloat, "-nan(x1_)", "-nan", ""},
      {"float", makeFloat, "infinit", "7", refusedFloat + R"("infinit": invalid syntax)"},
      {"float", makeFloat, "0x1p3", "7", refusedFloat + R"("0x1p3": invalid syntax)"},
      {"float", makeFloat, "1e999x", "7", refusedFloat + R"("1e999x": value out of range)"},
      {"float", makeFloat, "1e-400", "7", refusedFloat + R"("1e-400": value out of range)"},
      {"float", makeFloat, "0e99999", "0", ""},
      {"float", makeFloat, "2.4703282292062328e-324", "5e-324", ""},
      {"float", makeFloat, "2.4703282292062327e-324", "7",
       refusedFloat + R"("2.4703282292062327e-324": value out of range)"},
      {"float", makeFloat, "1.7976931348623159e308", "7",
       refusedFloat + R"("1.7976931348623159e308": value out of range)"},
      {"float", makeFloat, "9007199254740993.000000000000000000001", "9007199254740994", ""},
      {"string", makeString, "", "", ""},
      {"string", makeString, "a b=c,d", "a b=c,d", ""},
      {"choice", makeChoice, "warn", "warn", ""},
      {"choice", makeChoice, "a\"b", "a\"b", ""},
      {"choice", makeChoice, "WARN", "info", choices},
      {"choice", makeChoice, "", "info", choices},
      {"strings", makeStrings, "a,b", "[a,b]", ""},
      {"strings", makeStrings, "a", "[a]", ""},
      {"strings", makeStrings, "", "[]", ""},
      {"strings", makeStrings, "a,,b", "[a,,b]", ""},
      {"strings", makeStrings, ",", "[,]", ""},
  };
  for (const Row& row : rows) {
    // Quoting makes an empty text or a leading blank visible in a failure message.
    SCOPED_TRACE(std::string(row.kind) + " " + Quote(row.text));
    std::unique_ptr<FlagValue> value = row.make();
    EXPECT_EQ(TextOf(value->Set(row.text)), row.detail);
    // Runs for refused rows too, so a Set that stored something before finding the error would
    // fail here.
    EXPECT_EQ(value->String(), row.stored);
  }
}

// A set with one flag of each kind that takes a value, and a boolean.
struct ValueFlags {
  // The flags in this set write to the fields below through their addresses, so the object has to
  // stay where it was built while the set is in use.
  FlagSet set;
  std::int64_t port = 0;
  std::string name;
  std::vector<std::string> origins;
  double ratio = 0;
  bool verbose = false;

  // Defining a flag also writes its default into the field: port goes from 0 to 8080 and ratio
  // from 0 to 0.5 before anything is parsed. The texts expected by the parse table rely on that.
  ValueFlags() {
    DefineIntFlag(set, "port", "p", 8080, "port", &port);
    DefineStringFlag(set, "name", "n", "", "name", &name);
    DefineStringsFlag(set, "origin", "o", {}, "origins", &origins);
    DefineFloatFlag(set, "ratio", "r", 0.5, "ratio", &ratio);
    DefineBoolFlag(set, "verbose", "v", false, "talk", &verbose);
  }

  // Every value and the positional arguments, on one line.
  std::string Summary() const {
    // Reads the caller's fields rather than the flags, so a parse that did not reach the storage
    // would show up as a stale value.
    std::string text = "port=" + std::to_string(port) + " name=" + name + " origins=[";
    // Joined with blanks, not commas, so that splitting is visible: "b,c" taken as one element
    // would print as "b,c", while two elements print as "b c".
    for (std::size_t i = 0; i < origins.size(); ++i)
      text += (i > 0 ? " " : "") + origins[i];
    // The ratio uses the flag's own text form because std::to_string would print 0.5 as 0.500000.
    // The lookup result is used without a check, which holds because the constructor defines the
    // flag.
    text += "] ratio=" + set.Lookup("ratio")->value->String() +
            " verbose=" + (verbose ? "true" : "false") + " |";
    for (const std::string& arg : set.Positional())
      text += " " + arg;
    return text;
  }
};

// Rows give the whole summary line, so a flag that changes a neighbour's value fails as well.
// Failing rows also pin down what was assigned before the error: in "a", "-vp" the argument a and
// the boolean v are kept although p then lacks its value.
TEST(ValueFlagParseTest, EveryWrittenForm) {
  struct Row {
    Args args;
    std::string summary;
    std::string error;
  };
  const std::string untouched = "port=8080 name= origins=[] ratio=0.5 verbose=false |";
  // In a short group a flag that takes a value claims the rest of the group. "-vp9000" sets v and
  // gives p "9000", whereas "-pv" hands "v" to p as its value and fails to convert it. One "="
  // directly after the letter is dropped and later ones belong to the value, so "-vn=x=y" stores
  // "x=y".
  const Row rows[] = {
      {{"--port", "9000"}, "port=9000 name= origins=[] ratio=0.5 verbose=false |", ""},
      {{"--port=9000"}, "port=9000 name= origins=[] ratio=0.5 verbose=false |", ""},
      {{"-p", "9000"}, "port=9000 name= origins=[] ratio=0.5 verbose=false |", ""},
      {{"-p=9000"}, "port=9000 name= origins=[] ratio=0.5 verbose=false |", ""},
      {{"-p9000"}, "port=9000 name= origins=[] ratio=0.5 verbose=false |", ""},
      // A boolean shorthand before the value flag in one group.
      {{"-vp9000"}, "port=9000 name= origins=[] ratio=0.5 verbose=true |", ""},
      {{"-vp", "9000", "a"}, "port=9000 name= origins=[] ratio=0.5 verbose=true | a", ""},
      {{"-vn=x=y"}, "port=8080 name=x=y origins=[] ratio=0.5 verbose=true |", ""},
      // The next word is the value, whatever it looks like.
      {{"--name", "--verbose"},
       "port=8080 name=--verbose origins=[] ratio=0.5 verbose=false |",
       ""},
      {{"-n", "--", "a"}, "port=8080 name=-- origins=[] ratio=0.5 verbose=false | a", ""},
      {{"--name", ""}, untouched, ""},
      {{"-n", "-p", "1"}, "port=8080 name=-p origins=[] ratio=0.5 verbose=false | 1", ""},
      {{"--name=", "b"}, "port=8080 name= origins=[] ratio=0.5 verbose=false | b", ""},
      {{"--name=a=b"}, "port=8080 name=a=b origins=[] ratio=0.5 verbose=false |", ""},
      {{"-r", "-1e-3"}, "port=8080 name= origins=[] ratio=-0.001 verbose=false |", ""},
      // The last occurrence wins, except for a list, which collects.
      {{"-p", "1", "--port=2"}, "port=2 name= origins=[] ratio=0.5 verbose=false |", ""},
      {{"-o", "a", "--origin=b,c", "-od"},
       "port=8080 name= origins=[a b c d] ratio=0.5 verbose=false |",
       ""},
      // A boolean still never takes the next word.
      {{"--verbose", "false"}, "port=8080 name= origins=[] ratio=0.5 verbose=true | false", ""},
      // After "--" nothing is a flag.
      {{"--", "--port"}, "port=8080 name= origins=[] ratio=0.5 verbose=false | --port", ""},
      // Failures.
      {{"--port"}, untouched, "flag needs an argument: --port"},
      {{"-p"}, untouched, "flag needs an argument: 'p' in -p"},
      {{"a", "-vp"},
       "port=8080 name= origins=[] ratio=0.5 verbose=true | a",
       "flag needs an argument: 'p' in -p"},
      {{"--port="},
       untouched,
       R"(invalid argument "" for "-p, --port" flag: ParseInt: parsing "": invalid syntax)"},
      {{"-p="},
       untouched,
       R"(invalid argument "" for "-p, --port" flag: ParseInt: parsing "": invalid syntax)"},
      {{"-p", "x1"},
       untouched,
       R"(invalid argument "x1" for "-p, --port" flag: ParseInt: parsing "x1": invalid syntax)"},
      {{"-pv"},
       untouched,
       R"(invalid argument "v" for "-p, --port" flag: ParseInt: parsing "v": invalid syntax)"},
      {{"--ratio", "half"},
       untouched,
       "invalid argument \"half\" for \"-r, --ratio\" flag: ParseFloat: parsing \"half\": "
       "invalid syntax"},
  };
  for (const Row& row : rows) {
    std::string trace = "args:";
    for (const std::string& arg : row.args)
      trace += " " + Quote(arg);
    SCOPED_TRACE(trace);
    // Built anew for each row, since values and list contents would otherwise survive from one
    // parse to the next.
    ValueFlags flags;
    EXPECT_EQ(TextOf(ParseArguments(flags.set, row.args)), row.error);
    EXPECT_EQ(flags.Summary(), row.summary);
  }
}

// Within one parse the first occurrence of a list flag replaces the contents and later ones
// append. For "-o a -o b,c" the list becomes [a] and then [a b c], whatever it held before.
TEST(ValueFlagParseTest, AListStartsAfreshInEachParse) {
  ValueFlags flags;
  // An error converts to true, so ASSERT_FALSE is the check that the parse succeeded.
  ASSERT_FALSE(ParseArguments(flags.set, {"-o", "a", "-o", "b,c"}));
  EXPECT_EQ(flags.origins, (std::vector<std::string>{"a", "b", "c"}));
  // The same words again give the same list, not a longer one.
  ASSERT_FALSE(ParseArguments(flags.set, {"-o", "a", "-o", "b,c"}));
  EXPECT_EQ(flags.origins, (std::vector<std::string>{"a", "b", "c"}));
  // A parse that does not give the flag leaves the list alone; an empty value empties it.
  ASSERT_FALSE(ParseArguments(flags.set, {"x"}));
  EXPECT_EQ(flags.origins, (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_FALSE(ParseArguments(flags.set, {"--origin="}));
  EXPECT_TRUE(flags.origins.empty());
  // The changed mark records that the flag was given and says nothing about the list holding
  // elements, so an emptied list still counts as changed.
  EXPECT_TRUE(flags.set.Changed("origin"));
}

TEST(DefineValueFlagTest, DefaultsTextFormsAndStorage) {
  FlagSet set;
  // Starts at a value other than the default, so that the write made by the definition can be
  // seen.
  std::int64_t port = 1;
  // This reference is used again after more flags have been defined in the same set, so a record
  // has to keep its address while the set grows.
  const Flag& portFlag = DefineIntFlag(set, "port", "p", 8080, "port to listen on", &port);
  EXPECT_EQ(port, 8080) << "the default is written into the caller's storage";
  EXPECT_EQ(portFlag.defValue, "8080");
  EXPECT_EQ(portFlag.noOptDefVal, "") << "takes a value";
  EXPECT_EQ(portFlag.shorthand, "p");
  EXPECT_EQ(portFlag.usage, "port to listen on");
  EXPECT_FALSE(portFlag.changed);
  EXPECT_FALSE(portFlag.required);
  EXPECT_EQ(portFlag.deprecated, "");

  // No storage pointer is passed here, so these values live with the flag. The default text is the
  // value's own text form, which is why a list shows as [a,b] and 0.1 stays 0.1.
  EXPECT_EQ(DefineStringFlag(set, "file", "f", "rooms.txt", "").defValue, "rooms.txt");
  EXPECT_EQ(DefineStringsFlag(set, "tag", "", {"a", "b"}, "").defValue, "[a,b]");
  EXPECT_EQ(DefineFloatFlag(set, "ratio", "", 0.1, "").defValue, "0.1");
  EXPECT_EQ(DefineChoiceFlag(set, "level", "", {"error", "info"}, "info", "").defValue, "info");
  // A default outside the choices stands for "not given"; only parsed texts are checked.
  EXPECT_EQ(DefineChoiceFlag(set, "mode", "", {"fast"}, "", "").defValue, "");

  ASSERT_FALSE(ParseArguments(set, {"-p", "9000"}));
  EXPECT_EQ(port, 9000);
  EXPECT_EQ(portFlag.defValue, "8080") << "the default text stays what it was";
}

// A root with a persistent text flag and a child with one flag of each kind.
struct ReaderTree {
  // AddCommand is given the child's address, so both commands live side by side in one object and
  // the tree is used in place.
  Command root{.use = "tool"};
  Command child{.use = "child"};

  // The text flag sits in the root's persistent set and nowhere on the child, so each read of it
  // through the child depends on inheritance.
  ReaderTree() {
    DefineStringFlag(PersistentFlags(root), "file", "f", "rooms.txt", "file");
    DefineIntFlag(Flags(child), "port", "p", 8080, "port");
    DefineFloatFlag(Flags(child), "ratio", "", 0.5, "ratio");
    DefineStringsFlag(Flags(child), "origin", "", {"a"}, "origins");
    DefineChoiceFlag(Flags(child), "level", "", {"info", "debug"}, "info", "level");
    DefineBoolFlag(Flags(child), "ack", "", false, "ack");
    AddCommand(root, {&child});
  }
};

TEST(FlagReadersTest, ReadEachKindByNameWithInheritedFlags) {
  ReaderTree tree;
  // Nothing has been parsed or composed by the test yet, so the reader has to find the inherited
  // flag by itself and return its default.
  EXPECT_EQ(GetString(tree.child, "file"), "rooms.txt");
  EXPECT_EQ(GetInt(tree.child, "port"), 8080);

  // "-f" is the root's shorthand, given here while parsing for the child.
  ASSERT_FALSE(ParseCommandFlags(tree.child, {"-f", "other.txt", "--port=1", "--ratio", "2.5",
                                              "--origin", "b,c", "--level", "debug", "--ack"}));
  EXPECT_EQ(GetString(tree.child, "file"), "other.txt");
  EXPECT_EQ(GetString(tree.root, "file"), "other.txt") << "one record in both sets";
  EXPECT_EQ(GetInt(tree.child, "port"), 1);
  // 2.5 has an exact binary form, so comparing the doubles for equality is sound.
  EXPECT_EQ(GetFloat(tree.child, "ratio"), 2.5);
  // The default element "a" is gone, because the first occurrence in a parse replaces the list.
  EXPECT_EQ(GetStrings(tree.child, "origin"), (std::vector<std::string>{"b", "c"}));
  // A choice flag reports the type "string", so GetString reads it. The death test below relies on
  // the same type name in its message.
  EXPECT_EQ(GetString(tree.child, "level"), "debug");
  EXPECT_TRUE(GetBool(tree.child, "ack"));
}

// Each statement dies in a separate process, so one tree serves all the checks. The second
// argument is matched as a pattern against the error output.
TEST(FlagReadersDeathTest, MisuseStopsTheProgram) {
  ReaderTree tree;
  EXPECT_DEATH(GetString(tree.child, "missing"), "flag accessed but not defined: missing");
  // The readers check the declared type and do not try to convert: a text flag is refused as an
  // int whatever its text is.
  EXPECT_DEATH(GetInt(tree.child, "file"), "flag file is of type string, not int");
  EXPECT_DEATH(GetString(tree.child, "port"), "flag port is of type int, not string");
  EXPECT_DEATH(GetStrings(tree.child, "level"), "flag level is of type string, not strings");
  EXPECT_DEATH(GetFloat(tree.child, "port"), "flag port is of type int, not float");
  EXPECT_DEATH(GetBool(tree.child, "port"), "flag port is of type int, not bool");
  // The file flag lives on the root: the child's flags are not the root's.
  EXPECT_DEATH(GetInt(tree.root, "port"), "flag accessed but not defined: port");
}

#if defined(__cpp_lib_to_chars)
// The float kind converts as std::from_chars does, which the standard library may lack (libc++
// 14 has no floating-point from_chars): where it has it, both agree on edge cases and on texts
// generated from a fixed seed, in the value (bit for bit) and in the refusal.
TEST(FloatValueTest, ConvertsAsTheStandardConversion) {
  // Some of these cancel or hide their size: a 1 with 400 zeros and "e-400" is exactly 1, while
  // 400 leading zeros before "1e-400" change nothing and the number still underflows. The
  // exponents of sixteen digits are there to overflow a 32-bit exponent counter.
  std::vector<std::string> texts = {"1e1000000000000000",
                                    "-1e-1000000000000000",
                                    std::string(400, '0') + "1e-400",
                                    "1" + std::string(400, '0') + "e-400",
                                    "0." + std::string(330, '0') + "1",
                                    "4.9406564584124654e-324",
                                    "2.2250738585072011e-308",
                                    "1.7976931348623158e308",
                                    "nan()",
                                    "nan(",
                                    "NaN(a",
                                    "INFINITY",
                                    "-",
                                    ".",
                                    "-.",
                                    ".e1",
                                    "1e+",
                                    "1e-5x"};
  // The C++ standard fixes this engine's output for a given seed, so each run tests the same
  // texts. Reordering the draws below changes the texts.
  std::mt19937_64 random(24);
  // Digits, with extra zeros, and the letters of "inf", "infinity" and "nan" make many texts
  // nearly valid. Drawing from all bytes would seldom get past the first character.
  const std::string alphabet = "0123456789000.eE+-infatyINFATYnN()_x ";
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    // Lengths run from 0 to 13, so empty texts occur too.
    for (std::size_t n = random() % 14; n > 0; --n)
      text += alphabet[random() % alphabet.size()];
    texts.push_back(std::move(text));
  }
  for (int i = 0; i < 100000; ++i) {
    // Random bit patterns spread over the whole exponent range and include subnormals, infinities
    // and NaNs.
    const auto printed = std::bit_cast<double>(static_cast<std::uint64_t>(random()));
    char buffer[64];
    // Few digits round the number as it is printed: the largest double at precision 1 becomes
    // 1.8e+308, which is out of range when read back. With up to 20 digits the text stays well
    // inside the buffer.
    const int precision = 1 + static_cast<int>(random() % 20);
    std::snprintf(buffer, sizeof buffer, i % 2 == 0 ? "%.*e" : "%.*g", precision, printed);
    texts.emplace_back(buffer);
  }
  // Collects the texts that disagree instead of stopping at the first, so a failure shows the
  // pattern.
  std::vector<std::string> differ;
  for (const std::string& text : texts) {
    FloatValue value(nullptr, 7);
    const std::string detail = TextOf(value.Set(text));
    // std::from_chars takes no leading plus sign although the flag does, so it is removed before
    // the comparison. The expected messages quote the text as it was given.
    const std::string_view digits = internal::WithoutPlus(text);
    double standard = 7;
    const std::from_chars_result result =
        std::from_chars(digits.data(), digits.data() + digits.size(), standard);
    std::string want;
    // Range is tested before the check for leftover characters, which gives "1e999x" the range
    // error and not the syntax error.
    if (result.ec == std::errc::result_out_of_range) {
      want = "ParseFloat: parsing " + Quote(text) + ": value out of range";
    } else if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
      want = "ParseFloat: parsing " + Quote(text) + ": invalid syntax";
    }
    const double converted = value.Get();
    // A NaN never equals itself, so NaNs compare by kind and sign and their payload is ignored.
    // Other values compare by bits, because == would treat -0 and 0 as the same.
    const bool sameValue =
        std::isnan(standard)
            ? std::isnan(converted) && std::signbit(standard) == std::signbit(converted)
            : std::bit_cast<std::uint64_t>(standard) == std::bit_cast<std::uint64_t>(converted);
    // Values count only for accepted texts; for a refused one the error text alone is compared.
    if (detail != want || (want.empty() && !sameValue)) differ.push_back(text);
  }
  EXPECT_EQ(differ, std::vector<std::string>{});
}
#endif

}  // namespace
}  // namespace wavecast::cmdline
