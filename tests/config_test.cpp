// Values from variables and configuration files: the precedence of the sources for each kind
// of flag, the tables of a file along the run's path, where each value came from, and the
// messages of every refusal. Each test runs a small tree with its sources on, in a folder of
// its own that holds the system folder and HOME.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/completion/candidates.h"
#include "wavecast/cmdline/execute.h"
#include "wavecast/cmdline/flag_groups.h"
#include "wavecast/cmdline/flag_values.h"
#include "wavecast/cmdline/float_value.h"
#include "wavecast/cmdline/stream.h"
#include "wavecast/cmdline/value_checks.h"
#include "wavecast/config/show.h"
#include "wavecast/config/sources.h"

namespace wavecast::config {
namespace {

namespace cl = cmdline;
namespace fs = std::filesystem;

// Whether this build reads files at all (without toml++ it serves variables only).
constexpr bool kFiles = WAVECAST_CONFIG_FILES != 0;
// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// function it would leave only the helper and the test would go on.
#define SKIP_WITHOUT_FILES() \
  if (!kFiles) GTEST_SKIP() << "this build reads no configuration files"

class ConfigTest : public ::testing::Test {
 protected:
  // The process id keeps test processes that run at the same time apart. What an earlier process
  // with the same id may have left is removed first, so each test starts with empty folders.
  ConfigTest() : folder_(fs::temp_directory_path() / ("config-test-" + std::to_string(getpid()))) {
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "etc/app");
    fs::create_directories(folder_ / "home/.config/app");
    // Variables of the shell that starts the tests would otherwise count as sources and change the
    // expected values. A flag added below whose APP_ variable a test sets needs its name here too,
    // since this list is also what clears a variable that a failed test left behind.
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "APP_NAME", "APP_PORT", "APP_VERBOSE", "APP_TAGS", "APP_RATIO",
          "APP_LEVEL", "APP_CONFIG", "APP_AS", "APP_LOUD", "APP_COLOR", "APP_NO_COLOR",
          "APP_PUBLIC", "APP_PRIVATE", "APP_USER", "APP_PASSWORD"}) {
      unsetenv(name);
    }
    Setenv("HOME", Home());

    cl::FlagSet& persistent = cl::PersistentFlags(root_);
    // This is the flag that EnableSources is told about as fileFlag, so the two names must stay
    // equal.
    cl::DefineStringFlag(persistent, "config", "", "", "file to read instead of the user's");
    cl::DefineStringFlag(persistent, "name", "n", "anon", "a text");
    // The flag shares its name with the command rooms_ on purpose; a test below tells the key
    // "rooms" from the table "[rooms]" by it.
    cl::DefineBoolFlag(persistent, "rooms", "", false, "named like a command");
    cl::FlagSet& flags = cl::Flags(serve_);
    cl::DefineIntFlag(flags, "port", "p", 8080, "an integer").check = cl::InRange(1, 65535);
    cl::DefineCountFlag(flags, "loud", "l", "a count");
    cl::DefineNegatableBoolFlag(flags, "color", "", true, "a negatable boolean");
    cl::DefineFloatFlag(flags, "ratio", "", 0.5, "a number");
    cl::DefineBoolFlag(flags, "verbose", "v", false, "a boolean");
    cl::DefineStringsFlag(flags, "tags", "", {}, "a list");
    cl::DefineChoiceFlag(flags, "level", "", {"low", "mid", "high"}, "low", "a choice");
    cl::DefineStringFlag(flags, "old", "", "", "deprecated").deprecated = "use --name";
    cl::FlagSet& joinFlags = cl::Flags(join_);
    cl::DefineStringFlag(joinFlags, "as", "", "", "required").required = true;
    cl::DefineBoolFlag(joinFlags, "public", "", false, "exactly one of two");
    cl::DefineBoolFlag(joinFlags, "private", "", false, "exactly one of two");
    cl::DefineStringFlag(joinFlags, "user", "", "", "all or none");
    cl::DefineStringFlag(joinFlags, "password", "", "", "all or none");
    // The groups name flags by their long names, so these texts must match the definitions above.
    // The refusals in the group test list the flags in the order given here.
    serve_.flagGroups.push_back(cl::AtMostOneOf({"verbose", "loud"}));
    join_.flagGroups.push_back(cl::ExactlyOneOf({"public", "private"}));
    join_.flagGroups.push_back(cl::AllOrNone({"user", "password"}));
    // The shape of the tree gives the tables a file may have: "[serve]", "[rooms]" and, because
    // join sits below rooms, "[rooms.join]".
    cl::AddCommand(root_, {&serve_, &rooms_});
    cl::AddCommand(rooms_, {&join_});
    AddConfigCommand(root_);
  }
  ~ConfigTest() override { fs::remove_all(folder_); }

  static void Setenv(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }
  std::string Home() const { return (folder_ / "home").string(); }
  std::string SystemFile() const { return (folder_ / "etc/app/config.toml").string(); }
  // This is the user's file as long as XDG_CONFIG_HOME is unset, empty or relative, which holds in
  // every test but the one on the XDG rules.
  std::string UserFile() const { return Home() + "/.config/app/config.toml"; }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // The assertions need a function that returns void, and a failed one leaves only this function,
  // not the test that called it. Binary mode keeps the bytes as given, which the expected lines,
  // columns and sizes depend on. An existing file is replaced, not appended to.
  static void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr) << path;
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), out), text.size());
    ASSERT_EQ(std::fclose(out), 0);
  }

  // An empty error text stands for a run that succeeded, so tests compare it with "" instead of
  // looking into an optional.
  struct Outcome {
    std::string out, err, error;
  };
  // Every call runs the same tree, and flags keep their values and their changed marks between
  // calls. A test that runs more than once has to put back what an earlier run set, or choose
  // inputs that do not depend on it.
  Outcome Run(const cl::Args& args) {
    cl::StringStream out;
    cl::StringStream err;
    const cl::RunResult result = cl::RunCommandLine(root_, args, {.out = &out, .err = &err});
    return {out.str(), err.str(), result.error ? result.error->text : ""};
  }

  // The value of serve's flag as help writes it, and its source in words.
  std::string Seen(std::string_view flag) {
    // The lookup goes through serve, which also finds the persistent flags of the root. The two
    // parts are joined by one space, as in "8080 default" or "3 APP_PORT"; an empty value leaves
    // the space in front.
    const cl::Flag* found = cl::FindCommandFlag(serve_, flag);
    return found->value->String() + " " + SourceText(ValueSource(serve_, flag));
  }

  // Members are built in the order they are declared: the system folder's path is made from this
  // one, and the sources from that path and the root. Moving this below them would use a path that
  // does not exist yet. Destruction runs the other way, so the sources go before the tree they
  // were enabled on.
  fs::path folder_;
  cl::Command root_{.use = "app"};
  cl::Command serve_{.use = "serve",
                     .action = [](cl::Command&, const cl::Args&) { return cl::MaybeError{}; }};
  cl::Command rooms_{.use = "rooms"};
  cl::Command join_{.use = "join ROOM",
                    .action = [](cl::Command&, const cl::Args&) { return cl::MaybeError{}; }};
  const std::string systemFolder_ = (folder_ / "etc").string();
  std::unique_ptr<cl::ValueSources> sources_ =
      EnableSources(root_, {.variablePrefix = "APP",
                            .files = true,
                            .fileFlag = "config",
                            .systemFolder = systemFolder_});
};

// Each kind of flag, with a value per source as that source writes it, and the value it reads
// as (the flag's text form); the system file sets serve's table, the user file the top level
// for the root's flag, so that the user's shallower table still wins over the system's deeper.
struct KindRow {
  // The long name serves as the key in the files as well as for looking up the result.
  const char* flag;
  bool rootFlag;
  const char* systemValue;
  const char* userValue;
  const char* variable;
  const char* variableValue;
  // This is passed as a single word, so a value has to be attached, as in "-p4" or "--ratio=4e1".
  const char* typed;
  std::array<const char*, 4> shown;  // system, user, variable, command line
  const char* defaultShown;
};

// Neighbouring sources mostly give different values, so a wrong winner shows at once. Where they
// agree, as verbose does for its variable and "-v", the source text still tells them apart. The
// typed forms differ from the shown ones where parsing matters: "4e1" reads as 40, and "-ll" gives
// 2 although the variable says 3, so typing does not add to a lower source.
const KindRow kKinds[] = {
    {"name",
     true,
     "\"sys\"",
     "\"usr\"",
     "APP_NAME",
     "env",
     "--name=cli",
     {"sys", "usr", "env", "cli"},
     "anon"},
    {"port", false, "1", "2", "APP_PORT", "3", "-p4", {"1", "2", "3", "4"}, "8080"},
    {"ratio",
     false,
     "1.25",
     "2",
     "APP_RATIO",
     "3.5",
     "--ratio=4e1",
     {"1.25", "2", "3.5", "40"},
     "0.5"},
    {"verbose",
     false,
     "true",
     "false",
     "APP_VERBOSE",
     "True",
     "-v",
     {"true", "false", "true", "true"},
     "false"},
    {"tags",
     false,
     "[\"a,b\", \"c\"]",
     "[]",
     "APP_TAGS",
     "d,e",
     "--tags=f",
     {"[a,b,c]", "[]", "[d,e]", "[f]"},
     "[]"},
    {"level",
     false,
     "\"mid\"",
     "\"high\"",
     "APP_LEVEL",
     "mid",
     "--level=high",
     {"mid", "high", "mid", "high"},
     "low"},
    // A count takes a number from a file or a variable; typed, it counts afresh.
    {"loud", false, "1", "2", "APP_LOUD", "3", "-ll", {"1", "2", "3", "2"}, "0"},
    {"color",
     false,
     "false",
     "true",
     "APP_COLOR",
     "false",
     "--no-color",
     {"false", "true", "false", "false"},
     "true"},
};

TEST_F(ConfigTest, EachSourceWinsOverThoseBelowItForEveryKind) {
  SKIP_WITHOUT_FILES();
  for (const KindRow& row : kKinds) {
    // The number is a set of four bits, one per source: 1 system file, 2 user file, 4 variable, 8
    // command line. The sixteen values cover every combination; with 5, for example, the system
    // file and the variable are present and the variable must win.
    for (unsigned present = 0; present < 16; ++present) {
      SCOPED_TRACE(std::string(row.flag) + " sources " + std::to_string(present));
      const std::string key = std::string(row.flag) + " = ";
      // Everything the previous combination left is taken away first, so only the sources in the
      // current set exist.
      fs::remove(SystemFile());
      fs::remove(UserFile());
      unsetenv(row.variable);
      if ((present & 1) != 0) Write(SystemFile(), "\n[serve]\n" + key + row.systemValue + "\n");
      if ((present & 2) != 0) {
        Write(UserFile(),
              row.rootFlag ? key + row.userValue + "\n" : "[serve]\n" + key + row.userValue + "\n");
      }
      if ((present & 4) != 0) Setenv(row.variable, row.variableValue);
      cl::Args args = {"serve"};
      if ((present & 8) != 0) args.emplace_back(row.typed);
      const Outcome outcome = Run(args);
      ASSERT_EQ(outcome.error, "");

      // The steps below go from the lowest source to the highest and each one overwrites the text,
      // so what remains is the strongest source present. Their order is the precedence being
      // tested.
      std::string want = row.defaultShown + std::string(" default");
      if ((present & 1) != 0) want = std::string(row.shown[0]) + " " + SystemFile() + ":3";
      if ((present & 2) != 0) {
        want = std::string(row.shown[1]) + " " + UserFile() + (row.rootFlag ? ":1" : ":2");
      }
      if ((present & 4) != 0) want = std::string(row.shown[2]) + " " + row.variable;
      if ((present & 8) != 0) want = std::string(row.shown[3]) + " command line: " + row.typed;
      EXPECT_EQ(Seen(row.flag), want);
      unsetenv(row.variable);
      // The next run starts from the defaults again, as a new process would.
      cl::FindCommandFlag(serve_, row.flag)->changed = false;
      (void)cl::FindCommandFlag(serve_, row.flag)
          ->value->Set(row.defaultShown[0] == '[' ? "" : row.defaultShown);
    }
  }
}

TEST_F(ConfigTest, TheDeepestTableOnThePathWins) {
  SKIP_WITHOUT_FILES();
  Write(UserFile(), "name = \"top\"\n[rooms]\nname = \"rooms\"\n[rooms.join]\nname = \"join\"\n");
  // The flag --as and one of --public and --private are needed for join to run at all; they play
  // no part in what is tested.
  ASSERT_EQ(Run({"rooms", "join", "x", "--as", "a", "--public"}).error, "");
  EXPECT_EQ(SourceText(ValueSource(join_, "name")), UserFile() + ":5");
  EXPECT_EQ(cl::GetString(join_, "name"), "join");
}

TEST_F(ConfigTest, ANamedFileReplacesTheUsersAndTheSystemFileStays) {
  SKIP_WITHOUT_FILES();
  Write(SystemFile(), "name = \"sys\"\n[serve]\nport = 1\n");
  Write(UserFile(), "[serve]\nport = 2\nratio = 2.5\n");
  Write(Path("named.toml"), "[serve]\nport = 3\n");
  ASSERT_EQ(Run({"serve", "--config", Path("named.toml")}).error, "");
  // Each of the three flags shows one part of the rule. The port comes from the named file and
  // beats both others, the ratio stays at its default because the user's file is not read, and the
  // name is still taken from the system file.
  EXPECT_EQ(Seen("port"), "3 " + Path("named.toml") + ":2");
  EXPECT_EQ(Seen("ratio"), "0.5 default");
  EXPECT_EQ(Seen("name"), "sys " + SystemFile() + ":1");
}

TEST_F(ConfigTest, TheUsersFileFollowsTheXdgRules) {
  SKIP_WITHOUT_FILES();
  Write(UserFile(), "name = \"home\"\n");
  Write(Path("xdg/app/config.toml"), "name = \"xdg\"\n");
  struct Row {
    const char* xdg;  // null: unset
    bool home;
    const char* want;
  };
  // The rows hold plain pointers into this string, so it has to live as long as they do.
  const std::string xdg = Path("xdg");
  // An empty or a relative XDG_CONFIG_HOME counts as unset, so both rows fall back to the file
  // below HOME. An absolute one works even without HOME. With neither there is no user file, and
  // the flag keeps its default without an error.
  const Row rows[] = {{nullptr, true, "home"},  {xdg.c_str(), true, "xdg"},
                      {"", true, "home"},       {"xdg", true, "home"},
                      {nullptr, false, "anon"}, {xdg.c_str(), false, "xdg"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.xdg == nullptr ? "(unset)" : row.xdg) + (row.home ? " home" : ""));
    if (row.xdg == nullptr) {
      unsetenv("XDG_CONFIG_HOME");
    } else {
      Setenv("XDG_CONFIG_HOME", row.xdg);
    }
    if (row.home) {
      Setenv("HOME", Home());
    } else {
      unsetenv("HOME");
    }
    ASSERT_EQ(Run({"serve"}).error, "");
    // The row that finds no file expects the default, so the value is set back to "anon" after
    // each row; otherwise the text read by the row before would still be there.
    EXPECT_EQ(cl::GetString(serve_, "name"), row.want);
    (void)cl::FindCommandFlag(serve_, "name")->value->Set("anon");
  }
}

TEST_F(ConfigTest, ATableIsACommandAndAValueAFlagThoughTheyShareAName) {
  SKIP_WITHOUT_FILES();
  // Here the name stands for a value at the top level and so means the flag. In the second file it
  // heads a table and means the command, whose keys then apply to join below it.
  Write(UserFile(), "rooms = true\n");
  ASSERT_EQ(Run({"serve"}).error, "");
  EXPECT_TRUE(cl::GetBool(serve_, "rooms"));
  Write(UserFile(), "[rooms]\nname = \"r\"\n");
  ASSERT_EQ(Run({"rooms", "join", "x", "--as", "a", "--public"}).error, "");
  EXPECT_EQ(cl::GetString(join_, "name"), "r");
}

TEST_F(ConfigTest, OtherSourcesSatisfyARequiredFlagButAreNotTyped) {
  SKIP_WITHOUT_FILES();
  Setenv("APP_AS", "ann");
  ASSERT_EQ(Run({"rooms", "join", "x", "--public"}).error, "");
  // The required check is met by the variable, yet the changed mark stays false, because it
  // records only what was typed.
  EXPECT_FALSE(cl::FindCommandFlag(join_, "as")->changed);
  unsetenv("APP_AS");
  Write(UserFile(), "[rooms.join]\nas = \"bo\"\n");
  // The file already provides --as, but completion still offers it, since it was not typed. Nor
  // does the missing choice between --public and --private cause an error here.
  cl::CandidateResult found = cl::ComputeCandidates(root_, {"rooms", "join"}, "--a");
  EXPECT_EQ(found.error, std::nullopt);
  // The word after the tab is the usage text that the constructor gave this flag, not a mark that
  // completion adds to required flags.
  EXPECT_EQ(found.completions.candidates, std::vector<std::string>{"--as\trequired"});
}

TEST_F(ConfigTest, EmptyVariablesCountAsUnsetExceptForTextsAndLists) {
  SKIP_WITHOUT_FILES();
  Write(UserFile(), "name = \"file\"\n[serve]\nport = 5\ntags = [\"t\"]\nlevel = \"mid\"\n");
  for (const char* name : {"APP_NAME", "APP_PORT", "APP_TAGS", "APP_LEVEL"})
    Setenv(name, "");
  ASSERT_EQ(Run({"serve"}).error, "");
  // The leading space is what remains of an empty value followed by its source. For a text or a
  // list, empty is a valid value and so wins over the file, while a number or a choice cannot be
  // empty.
  EXPECT_EQ(Seen("name"), " APP_NAME");
  EXPECT_EQ(Seen("port"), "5 " + UserFile() + ":3");
  EXPECT_EQ(Seen("tags"), "[] APP_TAGS");
  EXPECT_EQ(Seen("level"), "mid " + UserFile() + ":5");
}

TEST_F(ConfigTest, ADeprecatedFlagFromAFileSaysSoOnceNamingTheFile) {
  SKIP_WITHOUT_FILES();
  Write(UserFile(), "[serve]\nold = \"x\"\n");
  const Outcome outcome = Run({"config", "show", "serve"});
  EXPECT_EQ(outcome.error, "");
  // Comparing the whole error stream, not searching in it, is what proves that the message appears
  // only once.
  EXPECT_EQ(outcome.err,
            "Flag --old has been deprecated, use --name (set in " + UserFile() + ":2)\n");
}

TEST_F(ConfigTest, HelpNamesEachVariableAndABindingReplacesThePrefixsName) {
  // The bound name is taken as it stands, without the prefix. An empty name takes the variable
  // away from the flag altogether.
  BindVariable(serve_, "port", "PORT");
  BindVariable(serve_, "ratio", "");
  Setenv("PORT", "7");
  ASSERT_EQ(Run({"serve"}).error, "");
  // PORT is not among the variables that the constructor clears, so it must be gone before an
  // assertion can end the test.
  unsetenv("PORT");
  EXPECT_EQ(Seen("port"), "7 PORT");
  const std::string help = Run({"serve", "--help"}).out;
  EXPECT_NE(help.find("an integer (default 8080) [env: PORT]\n"), std::string::npos) << help;
  // The line break directly after the default is the point of this check: it leaves no room for an
  // "[env: ...]" note. The help flag in the next check has none either.
  EXPECT_NE(help.find("a number (default 0.5)\n"), std::string::npos) << help;
  EXPECT_NE(help.find("help for serve\n"), std::string::npos) << help;
}

TEST_F(ConfigTest, ShowListsEveryFlagWithItsValueAndSource) {
  SKIP_WITHOUT_FILES();
  Write(UserFile(), "[serve]\nport = 9000\n");
  Setenv("APP_LEVEL", "high");
  // The repeated list flag is typed once as two words and once with "=", to show that both forms
  // are reported as they were typed.
  const Outcome outcome =
      Run({"config", "show", "serve", "-v", "--tags", "a", "--no-color", "--tags=b"});
  EXPECT_EQ(outcome.error, "");
  // Rows are sorted by name, with the root's persistent flags among serve's own. Texts and choices
  // are quoted, which makes an empty one visible, while numbers, booleans and lists are not. A
  // list names every occurrence as its source, here "--tags a --tags=b".
  EXPECT_EQ(outcome.out,
            "color     false    command line: --no-color\n"
            "config    \"\"       default\n"
            "level     \"high\"   APP_LEVEL\n"
            "loud      0        default\n"
            "name      \"anon\"   default\n"
            "old       \"\"       default\n"
            "port      9000     " +
                UserFile() +
                ":2\n"
                "ratio     0.5      default\n"
                "rooms     false    default\n"
                "tags      [a,b]    command line: --tags a --tags=b\n"
                "verbose   true     command line: -v\n");
}

// Refusals, each naming the file (or variable), the line and the column where there is one.
struct ErrorRow {
  const char* name;
  std::string file;      // the user's file, if not empty
  const char* variable;  // NAME=value, or empty
  cl::Args args;
  std::string error;  // "FILE" stands for the user file's path
};

TEST_F(ConfigTest, EveryRefusalSaysWhatAndWhere) {
  SKIP_WITHOUT_FILES();
  // Sixty-five brackets are one more than the limit of 64. The key "tags = " takes seven columns,
  // so the bracket that is too many stands in column 7 + 65 = 72, as the row expects.
  const std::string deep = std::string(65, '[');
  // The same limit applies to the parts of a dotted key. After the one letter, the 65th dot stands
  // in column 66.
  const std::string dots = "a" + std::string(65, '.');
  // Columns are counted from 1: in "port = " the line ends at column 8, where a value was
  // expected. Suggestions come only from flags that the table's command can see, so "prot" leads
  // to "port" below "[serve]" but to nothing below "[rooms.join]". Where a file has two wrong
  // keys, as with "pasword" and "nme", only the first is reported.
  const std::vector<ErrorRow> rows = {
      {"syntax",
       "[serve]\nport = \n",
       "",
       {"serve"},
       "syntax error in FILE:2:8: Error while parsing key-value pair: expected value, saw '\\n'"},
      {"unknown key",
       "[serve]\nport = 1\nprot = 2\n",
       "",
       {"serve"},
       "unknown key \"prot\" in FILE:3\n\nDid you mean this?\n\tport\n"},
      {"key of a command off the path is checked by show",
       "[rooms.join]\nprot = 2\n",
       "",
       {"config", "show"},
       "unknown key \"prot\" in FILE:2"},
      {"unknown table", "[serve]\n[x]\n", "", {"serve"}, "unknown command \"x\" in FILE:2"},
      {"help is no key", "help = true\n", "", {"serve"}, "unknown key \"help\" in FILE:1"},
      {"a table for a flag", "[serve.port]\n", "", {"serve"}, "unknown command \"port\" in FILE:1"},
      {"integer",
       "[serve]\nport = \"x\"\n",
       "",
       {"serve"},
       "\"port\" in FILE:2 must be an integer"},
      {"number", "[serve]\nratio = true\n", "", {"serve"}, "\"ratio\" in FILE:2 must be a number"},
      {"boolean",
       "[serve]\nverbose = 1\n",
       "",
       {"serve"},
       "\"verbose\" in FILE:2 must be a boolean"},
      {"list",
       "[serve]\ntags = [1]\n",
       "",
       {"serve"},
       "\"tags\" in FILE:2 must be an array of strings"},
      {"text", "name = 1\n", "", {"serve"}, "\"name\" in FILE:1 must be a string"},
      {"the file flag",
       "config = \"x\"\n",
       "",
       {"serve"},
       "\"config\" in FILE:1 cannot be set in a configuration file"},
      {"the flag's own check",
       "[serve]\nlevel = \"loud\"\n",
       "",
       {"serve"},
       "invalid argument \"loud\" for \"--level\" flag (from FILE:2): must be one of \"low\", "
       "\"mid\", \"high\""},
      {"the flag's check on a file's value",
       "[serve]\nport = 70000\n",
       "",
       {"serve"},
       "invalid argument \"70000\" for \"-p, --port\" flag (from FILE:2): must be between 1 and "
       "65535"},
      {"the flag's check on a variable",
       "",
       "APP_PORT=0",
       {"serve"},
       "invalid argument \"0\" for \"-p, --port\" flag (from APP_PORT): must be between 1 and "
       "65535"},
      {"a count below zero",
       "[serve]\nloud = -1\n",
       "",
       {"serve"},
       "invalid argument \"-1\" for \"-l, --loud\" flag (from FILE:2): must not be negative"},
      {"a count that is no number",
       "",
       "APP_LOUD=many",
       {"serve"},
       "invalid argument \"many\" for \"-l, --loud\" flag (from APP_LOUD): ParseInt: parsing "
       "\"many\": invalid syntax"},
      {"a negation is no key",
       "[serve]\nno-color = true\n",
       "",
       {"serve"},
       "unknown key \"no-color\" in FILE:2\n\nDid you mean this?\n\tcolor\n"},
      {"no suggestion for the help flag",
       "[serve]\nhelpp = true\n",
       "",
       {"serve"},
       "unknown key \"helpp\" in FILE:2"},
      {"suggestions among the flags the table's command sees",
       "[rooms.join]\npasword = \"x\"\nnme = \"y\"\n",
       "",
       {"config", "show"},
       "unknown key \"pasword\" in FILE:2\n\nDid you mean this?\n\tpassword\n"},
      {"invalid UTF-8",
       "name = \"\xff\"\n",
       "",
       {"serve"},
       "syntax error in FILE:1:8: Encountered invalid utf-8 sequence"},
      {"nested arrays",
       "[serve]\ntags = " + deep,
       "",
       {"serve"},
       "syntax error in FILE:2:72: nested deeper than 64 levels"},
      {"a key of many parts",
       dots + " = 1\n",
       "",
       {"serve"},
       "syntax error in FILE:1:66: nested deeper than 64 levels"},
      {"outside ASCII outside a string",
       "a\xcb\x8doom = 1\n",
       "",
       {"serve"},
       "syntax error in FILE:1:2: only ASCII is allowed outside strings and comments"},
      {"variable",
       "",
       "APP_PORT=x1",
       {"serve"},
       "invalid argument \"x1\" for \"-p, --port\" flag (from APP_PORT): ParseInt: parsing \"x1\": "
       "invalid syntax"},
      {"missing named file",
       "",
       "",
       {"serve", "--config", "/nonexistent/a.toml"},
       "cannot read configuration file \"/nonexistent/a.toml\": No such file or directory"},
      {"named file from its variable",
       "",
       "APP_CONFIG=/nonexistent/b.toml",
       {"serve"},
       "cannot read configuration file \"/nonexistent/b.toml\": No such file or directory"},
  };
  for (const ErrorRow& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove(UserFile());
    if (!row.file.empty()) Write(UserFile(), row.file);
    std::string variable;
    if (*row.variable != '\0') {
      const std::string entry = row.variable;
      // The entry is split at its first "=", so a value may itself contain one. The name is kept
      // because it is needed again to unset the variable after the run.
      variable = entry.substr(0, entry.find('='));
      Setenv(variable.c_str(), entry.substr(entry.find('=') + 1));
    }
    std::string want = row.error;
    // Only the first "FILE" is replaced, so an expected text may name the file once. The check for
    // npos matters because replace throws when its position lies beyond the end.
    if (const auto at = want.find("FILE"); at != std::string::npos) want.replace(at, 4, UserFile());
    EXPECT_EQ(Run(row.args).error, want);
    if (!variable.empty()) unsetenv(variable.c_str());
    // One row types --config, and the next names its file through APP_CONFIG. With the mark still
    // set, the flag would count as typed and win over the variable.
    cl::FindCommandFlag(serve_, "config")->changed = false;
  }
}

TEST_F(ConfigTest, FilesThatAreNotRegularOrTooLargeAreRefused) {
  SKIP_WITHOUT_FILES();
  // This makes a directory at the very path where the file is expected.
  fs::create_directories(UserFile());
  EXPECT_EQ(Run({"serve"}).error,
            "cannot read configuration file \"" + UserFile() + "\": Is a directory");
  fs::remove(UserFile());
  // A plain open of a FIFO for reading waits until someone writes to it. Nobody does here, so a
  // reader that opened it that way would hang the test instead of failing it.
  ASSERT_EQ(mkfifo(UserFile().c_str(), 0600), 0);
  EXPECT_EQ(Run({"serve"}).error,
            "cannot read configuration file \"" + UserFile() + "\": not a regular file");
  fs::remove(UserFile());
  // The comment line adds six bytes to 1 MiB, which puts the file just over the limit.
  Write(UserFile(), "# big\n" + std::string(std::size_t{1} << 20, '\n'));
  EXPECT_EQ(Run({"serve"}).error,
            "cannot read configuration file \"" + UserFile() + "\": larger than 1 MiB");
  fs::remove(UserFile());
  // Exactly 1 MiB is still accepted, so the limit itself is allowed. A file of nothing but line
  // breaks is valid and sets no values.
  Write(UserFile(), std::string(std::size_t{1} << 20, '\n'));
  EXPECT_EQ(Run({"serve"}).error, "");
}

TEST_F(ConfigTest, CompletionReportsAFileErrorWithTheErrorDirective) {
  SKIP_WITHOUT_FILES();
  // The faulty table has nothing to do with serve, but the whole file is checked, so completing
  // below serve fails as well.
  Write(UserFile(), "[x]\n");
  cl::CandidateResult found = cl::ComputeCandidates(root_, {"serve"}, "");
  EXPECT_EQ(found.completions.directive, cl::Directive::kError);
  EXPECT_TRUE(found.completions.candidates.empty());
  ASSERT_TRUE(found.error.has_value());
  EXPECT_EQ(found.error->text, "unknown command \"x\" in " + UserFile() + ":1");
}

TEST_F(ConfigTest, WithoutFilesABuildServesVariablesAndRefusesANamedFile) {
  // The condition is the reverse of the macro's: this test runs only where the others are skipped.
  if (kFiles) GTEST_SKIP() << "this build reads configuration files";
  Write(UserFile(), "[serve]\nport = 1\n");
  Setenv("APP_RATIO", "2.5");
  ASSERT_EQ(Run({"serve"}).error, "");
  unsetenv("APP_RATIO");
  // The user's file exists but is passed over without a message, because nobody asked for it. The
  // last check names the same file on the command line, and that is refused.
  EXPECT_EQ(Seen("port"), "8080 default");
  EXPECT_EQ(Seen("ratio"), "2.5 APP_RATIO");
  EXPECT_EQ(Run({"serve", "--config", UserFile()}).error,
            "configuration files are not supported by this build");
}

// The groups over flags of every source: a group that allows at most one counts only the
// highest source that sets one of its flags, and what lower sources set there is undone; the
// others count a flag whatever source set it.
struct GroupRow {
  const char* name;
  std::string file;               // the user's file
  std::vector<std::string> vars;  // NAME=value
  cl::Args args;
  std::string error;
  std::vector<std::string> seen;  // FLAG=VALUE SOURCE on the command run, "FILE" as above
};

TEST_F(ConfigTest, GroupsCountEverySourceAndAtMostOneOnlyTheHighest) {
  SKIP_WITHOUT_FILES();
  // These words already satisfy the required flag, so the rows that use them can fail only because
  // of the groups.
  const cl::Args join = {"rooms", "join", "x", "--as", "a"};
  // Each call works on a copy, so the words added for one row do not reach the next.
  auto with = [&](std::initializer_list<const char*> more) {
    cl::Args args = join;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // The level of the source decides between an override and a conflict. A typed "-l" beats a
  // verbose from the file, which goes back to "false default", but two flags set in the same file,
  // or both by variables, stand on one level and are refused. For the all-or-none group the level
  // does not matter: a user from the file and a password from a variable complete each other. Rows
  // that expect an error list no values.
  const std::vector<GroupRow> rows = {
      {"typed over a file",
       "[serve]\nverbose = true\n",
       {},
       {"serve", "-l"},
       "",
       {"verbose=false default", "loud=1 command line: -l"}},
      {"a variable over a file",
       "[serve]\nloud = 2\n",
       {"APP_VERBOSE=true"},
       {"serve"},
       "",
       {"verbose=true APP_VERBOSE", "loud=0 default"}},
      {"one file sets both",
       "[serve]\nverbose = true\nloud = 2\n",
       {},
       {"serve"},
       "--verbose and --loud cannot be used together",
       {}},
      {"variables set both",
       "",
       {"APP_VERBOSE=1", "APP_LOUD=1"},
       {"serve"},
       "--verbose and --loud cannot be used together",
       {}},
      {"exactly one from a variable",
       "",
       {"APP_PRIVATE=true"},
       join,
       "",
       {"private=true APP_PRIVATE", "public=false default"}},
      {"exactly one typed over a file",
       "[rooms.join]\npublic = true\n",
       {},
       with({"--private"}),
       "",
       {"private=true command line: --private", "public=false default"}},
      {"exactly one: none from any source",
       "",
       {},
       join,
       "one of --public, --private is required",
       {}},
      {"all or none across sources",
       "[rooms.join]\nuser = \"u\"\n",
       {"APP_PASSWORD=p"},
       with({"--public"}),
       "",
       {"user=u FILE:2", "password=p APP_PASSWORD"}},
      {"all or none: one missing",
       "[rooms.join]\nuser = \"u\"\n",
       {},
       with({"--public"}),
       "--user needs --password",
       {}},
  };
  for (const GroupRow& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove(UserFile());
    if (!row.file.empty()) Write(UserFile(), row.file);
    for (const std::string& entry : row.vars) {
      setenv(entry.substr(0, entry.find('=')).c_str(), entry.substr(entry.find('=') + 1).c_str(),
             1);
    }
    EXPECT_EQ(Run(row.args).error, row.error);
    // The rows run either serve or join, and the first word is enough to tell which, since the
    // path to join begins with "rooms".
    cl::Command& ran = row.args[0] == "serve" ? serve_ : join_;
    for (const std::string& seen : row.seen) {
      // The text is split at its first "=", so a later one, as in a typed "--flag=value", stays in
      // the expected source.
      const std::string flag = seen.substr(0, seen.find('='));
      std::string want = seen.substr(seen.find('=') + 1);
      if (const auto at = want.find("FILE"); at != std::string::npos) {
        want.replace(at, 4, UserFile());
      }
      EXPECT_EQ(cl::FindCommandFlag(ran, flag)->value->String() + " " +
                    SourceText(ValueSource(ran, flag)),
                want)
          << flag;
    }
    for (const std::string& entry : row.vars)
      unsetenv(entry.substr(0, entry.find('=')).c_str());
    // The next run starts from the defaults, as a new process would.
    for (cl::Command* cmd : {&serve_, &join_}) {
      for (cl::Flag* flag : cl::ComposeFlagSet(*cmd).Enumerate()) {
        flag->changed = false;
        // Lists are left out because their default is shown as "[]", which is the text form of an
        // empty list and not an input that produces one. The test of the kinds sets "" for the
        // same reason. No row here sets a list.
        if (!flag->hidden && flag->value->Type() != "strings") {
          (void)flag->value->Set(flag->defValue);
        }
      }
    }
  }
}

TEST_F(ConfigTest, ANegationTakesNoVariable) {
  Setenv("APP_NO_COLOR", "true");
  ASSERT_EQ(Run({"serve"}).error, "");
  // Had the variable been read, the value would be false with APP_NO_COLOR as its source.
  EXPECT_EQ(Seen("color"), "true default");
  const std::string help = Run({"serve", "--help"}).out;
  // Both forms share one line of the help, and the only variable it names is that of the positive
  // form.
  EXPECT_NE(help.find("--[no-]color     a negatable boolean (default true) [env: APP_COLOR]\n"),
            std::string::npos)
      << help;
}

// The config command joins the tree only in runs whose words may reach it, or list the root's
// commands; a run whose first command word names another command never builds it.
// A tree whose commands are declared and built on demand: a run reaches the named command's
// values from its table and its variable, a table may name a command not built yet, and a run
// that names a declared command does not need the config command.
TEST_F(ConfigTest, DeclaredCommandsTakeTheirValuesAndTheirTables) {
  SKIP_WITHOUT_FILES();
  // The functions capture nothing, so each can work only on the command it is handed.
  static constexpr cl::DeclaredCommand kCommands[] = {
      {.use = "deploy",
       .runnable = true,
       .build =
           [](cl::Command& cmd) {
             cmd.action = [](cl::Command&, const cl::Args&) { return cl::MaybeError{}; };
             cl::DefineIntFlag(cl::Flags(cmd), "replicas", "", 1, "how many");
             cl::DefineStringFlag(cl::Flags(cmd), "region", "", "home", "where");
           }},
      {.use = "status",
       .runnable = true,
       .build =
           [](cl::Command& cmd) {
             cmd.action = [](cl::Command&, const cl::Args&) { return cl::MaybeError{}; };
             cl::DefineBoolFlag(cl::Flags(cmd), "watch", "", false, "keep watching");
           }},
  };
  // The fixture's own tree has its commands attached from the start, so this test needs a root of
  // its own, with sources enabled on it separately. The folders and HOME still come from the
  // fixture.
  cl::Command root{.use = "app", .declaredSubcommands = kCommands};
  const std::unique_ptr<cl::ValueSources> sources =
      EnableSources(root, {.variablePrefix = "APP", .files = true, .systemFolder = systemFolder_});
  AddConfigCommand(root);
  // The table "[status]" names a command that this run has no reason to build. It must still pass
  // as a known command, or the run would be refused with "unknown command".
  Write(UserFile(), "[deploy]\nreplicas = 3\nregion = \"file\"\n[status]\nwatch = true\n");
  // The file sets region as well, so the result also shows that a variable wins over the file for
  // a command built on demand.
  Setenv("APP_REGION", "variable");
  cl::StringStream out;
  cl::StringStream err;
  const cl::RunResult result = cl::RunCommandLine(root, {"deploy"}, {.out = &out, .err = &err});
  unsetenv("APP_REGION");
  ASSERT_FALSE(result.error.has_value()) << result.error->text;
  // The command exists only once a run has built it, which is why it is looked up after the run
  // and not before.
  cl::Command& deploy = *cl::FindSubcommand(root, "deploy");
  EXPECT_EQ(cl::GetInt(deploy, "replicas"), 3);
  EXPECT_EQ(SourceText(ValueSource(deploy, "replicas")), UserFile() + ":2");
  EXPECT_EQ(SourceText(ValueSource(deploy, "region")), "APP_REGION");
  EXPECT_FALSE(cl::HasSubcommandNamed(root, "config"));
}

TEST(ConfigCommandTest, JoinsTheTreeOnlyWhenARunMayNeedIt) {
  struct Row {
    cl::Args args;
    bool added;
  };
  // A first word that names another command settles the matter, also behind "help" or a completion
  // request. A misspelt word or a leading flag does not, so the command is added. In a request the
  // last word is the one still being typed: with "serve" last, the names of the root's commands
  // are being completed and config must be among them, while "serve" followed by an empty word is
  // already past that choice.
  const Row rows[] = {
      {{"serve"}, false},
      {{"serve", "--port", "1", "x"}, false},
      {{"help", "serve"}, false},
      {{"completion", "bash"}, false},
      {{"__complete", "serve", ""}, false},
      {{"__completeNoDesc", "help", "serve", ""}, false},
      {{}, true},
      {{"config", "show"}, true},
      {{"help"}, true},
      {{"help", "config"}, true},
      {{"confg"}, true},
      {{"--name", "x", "serve"}, true},
      {{"__complete", ""}, true},
      {{"__complete", "serve"}, true},
      {{"__complete", "help", ""}, true},
  };
  for (const Row& row : rows) {
    std::string words;
    for (const std::string& word : row.args)
      words += "'" + word + "' ";
    SCOPED_TRACE(words);
    // The tree is built anew for each row, because a row that adds the command would leave it
    // there for the next one.
    cl::Command root{.use = "app"};
    cl::Command serve{.use = "serve",
                      .action = [](cl::Command&, const cl::Args&) { return cl::MaybeError{}; }};
    // No files are asked for, so this test runs in every build and needs neither the fixture nor
    // its folders.
    std::unique_ptr<cl::ValueSources> sources = EnableSources(root, {.variablePrefix = "APP"});
    cl::DefineStringFlag(cl::PersistentFlags(root), "name", "", "", "a text");
    cl::AddCommand(root, {&serve});
    AddConfigCommand(root);
    // The subcommands are counted afresh at each call, so the same check serves before and after
    // the later additions.
    auto configs = [&] {
      return std::count_if(root.subcommands.begin(), root.subcommands.end(),
                           [](const cl::Command* sub) { return cl::Name(*sub) == "config"; });
    };
    (void)cl::PrepareRun(root, row.args);
    EXPECT_EQ(configs(), row.added ? 1 : 0);
    // Added at most once, by a run or at once.
    AddConfigCommandNow(root);
    (void)cl::PrepareRun(root, row.args);
    // By now the command may have been asked for by the first run, by the direct call and by the
    // second run. For the rows that did not need it, the direct call is what adds it.
    EXPECT_EQ(configs(), 1);
  }
}

}  // namespace
}  // namespace wavecast::config
