#include "commands.h"

#include <memory>
#include <string>
#include <variant>

#include <wavecast/cmdline/arg_rules.h>
#include <wavecast/cmdline/command_flags.h>
#include <wavecast/cmdline/execute.h>
#include <wavecast/cmdline/flag_groups.h>
#include <wavecast/cmdline/flag_suggestions.h>
#include <wavecast/cmdline/flag_values.h>
#include <wavecast/cmdline/output.h>
#include <wavecast/cmdline/value_checks.h>
#include <wavecast/config/show.h>
#include <wavecast/config/sources.h>

#include "completion.h"
#include "rooms.h"

namespace roomctl {

namespace cl = wavecast::cmdline;

namespace {

cl::MaybeError Print(cl::Command& cmd, const std::string& text) {
  return cl::OutOrStdout(cmd).Write(text);
}

// Each value as parsed, the origins joined by blanks.
cl::MaybeError Serve(cl::Command& cmd, const cl::Args&) {
  std::string origins;
  for (const std::string& origin : cl::GetStrings(cmd, "origin")) {
    if (!origins.empty()) origins += ' ';
    origins += origin;
  }
  return Print(cmd, "serve port=" + std::to_string(cl::GetInt(cmd, "port")) +
                        " log-level=" + cl::GetString(cmd, "log-level") +
                        " tls-cert=" + cl::GetString(cmd, "tls-cert") + " static-dir=" +
                        cl::GetString(cmd, "static-dir") + " origins=[" + origins + "]\n");
}

// A JSON string: quotes, backslashes and control characters escaped.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The names one per line; or, with --json, one array of objects; or, with --csv, a header and
// one row per room.
cl::MaybeError ListRooms(cl::Command& cmd, const cl::Args&) {
  auto read = ReadRooms(cl::GetString(cmd, "rooms-file"));
  if (const RoomsError* error = std::get_if<RoomsError>(&read)) return cl::Error{error->text};
  const std::vector<Room>& rooms = std::get<std::vector<Room>>(read);
  std::string text;
  if (cl::GetBool(cmd, "json")) {
    text = "[";
    for (const Room& room : rooms) {
      if (text.size() > 1) text += ',';
      text += "{\"name\":" + JsonString(room.name) +
              ",\"description\":" + JsonString(room.description) + "}";
    }
    text += "]\n";
  } else if (cl::GetBool(cmd, "csv")) {
    text = "name,description\n";
    for (const Room& room : rooms)
      text += CsvField(room.name) + "," + CsvField(room.description) + "\n";
  } else {
    for (const Room& room : rooms)
      text += room.name + "\n";
  }
  return Print(cmd, text);
}

cl::MaybeError JoinRoom(cl::Command& cmd, const cl::Args& args) {
  return Print(cmd, "joined " + args[0] + "\n");
}

// The flag group makes exactly one of --public and --private given.
cl::MaybeError CreateRoom(cl::Command& cmd, const cl::Args& args) {
  const char* access = cl::GetBool(cmd, "public") ? "public" : "private";
  return Print(cmd, "created " + args[0] + " (" + access + ")\n");
}

// sent EVENT to ROOM as NAME: MESSAGE, the message words joined by blanks.
cl::MaybeError Send(cl::Command& cmd, const cl::Args& args) {
  std::string line =
      "sent " + args[1] + " to " + args[0] + " as " + cl::GetString(cmd, "as") + ": ";
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (i > 2) line += ' ';
    line += args[i];
  }
  return Print(cmd, line + "\n");
}

// serve's and send's flags are defined, and the rooms commands made, only in the runs that need
// them: a Tab press after `roomctl rooms join ` builds neither serve's seven flags nor send's.
// A command's flag groups come with its flags, which they name.
void DefineServeFlags(cl::Command& serve) {
  // Added one by one: a list written in the initialiser would be copied, strings and all.
  serve.flagGroups.push_back(cl::AllOrNone({"admin-user", "admin-password-file"}));
  cl::FlagSet& flags = cl::Flags(serve);
  cl::DefineIntFlag(flags, "port", "p", 8080, "port to listen on").check = cl::InRange(1, 65535);
  cl::DefineChoiceFlag(flags, "log-level", "", {"error", "warn", "info", "debug", "trace"}, "info",
                       "log verbosity");
  cl::DefineStringFlag(flags, "tls-cert", "", "", "certificate file");
  cl::DefineStringFlag(flags, "static-dir", "", "", "folder served as static files");
  cl::DefineStringsFlag(flags, "origin", "", {}, "allowed origin, repeatable");
  cl::DefineStringFlag(flags, "admin-user", "", "", "name of the administrator");
  cl::DefineStringFlag(flags, "admin-password-file", "", "",
                       "file that holds the administrator's password")
      .check = cl::ExistingFile();
  AddServeCompletion(serve);
}

void DefineSendFlags(cl::Command& send) {
  cl::FlagSet& flags = cl::Flags(send);
  cl::DefineStringFlag(flags, "as", "", "", "sender's name").required = true;
  cl::DefineNegatableBoolFlag(flags, "ack", "", false, "wait for the acknowledgement");
}

struct Tree {
  // A usage error ends with status 2, as with the system's own tools; roomctl's own failures
  // (a rooms file it cannot read) with 1 and without the usage text, which would not help. A
  // mistyped long flag's message suggests the flags of similar names.
  cl::Command root{.use = "roomctl",
                   .shortDesc = "Operate a chat server's rooms",
                   .flagErrorHook = cl::SuggestSimilarFlags,
                   .exitStatus = [](cl::ErrorKind kind) { return cl::IsUsageError(kind) ? 2 : 1; },
                   .usageAfterActionError = false};
  cl::Command serve{.use = "serve",
                    .shortDesc = "Start the server (this example prints its settings)",
                    .action = Serve,
                    .argRule = cl::NoArgs(),
                    .flagsBuilder = DefineServeFlags};
  // Listed at the root as a command with subcommands, which its builder makes.
  cl::Command rooms{.use = "rooms", .shortDesc = "List and join rooms", .buildsSubcommands = true};
  cl::Command send{.use = "send ROOM EVENT [MESSAGE...]",
                   .shortDesc = "Send an event to a room",
                   .action = Send,
                   .argRule = cl::MinimumArgs(2),
                   .flagsBuilder = DefineSendFlags};
  std::unique_ptr<cl::Command> list;
  std::unique_ptr<cl::Command> join;
  std::unique_ptr<cl::Command> create;

  // Every flag also from ROOMCTL_NAME and from roomctl's configuration files.
  std::unique_ptr<cl::ValueSources> sources = wavecast::config::EnableSources(
      root, {.variablePrefix = "ROOMCTL", .files = true, .fileFlag = "config"});

  Tree() {
    // serve is added before rooms, so its group is listed first.
    serve.group = send.group = "Server Commands";
    rooms.group = "Room Commands";

    cl::FlagSet& rootFlags = cl::PersistentFlags(root);
    cl::DefineStringFlag(rootFlags, "rooms-file", "f", "rooms.txt",
                         "file that lists the rooms, one per line");
    cl::DefineCountFlag(rootFlags, "verbose", "v", "more output, repeatable");
    cl::DefineStringFlag(rootFlags, "config", "", "",
                         "configuration file to read instead of the user's");
    AddSendCompletion(send);

    rooms.subcommandsBuilder = [this](cl::Command& group) {
      list.reset(new cl::Command{.use = "list",
                                 .shortDesc = "Print the rooms",
                                 .action = ListRooms,
                                 .argRule = cl::NoArgs()});
      join.reset(new cl::Command{.use = "join ROOM",
                                 .shortDesc = "Join a room",
                                 .action = JoinRoom,
                                 .argRule = cl::ExactArgs(1)});
      create.reset(new cl::Command{.use = "create NAME",
                                   .shortDesc = "Create a room",
                                   .action = CreateRoom,
                                   .argRule = cl::ExactArgs(1)});
      list->flagGroups.push_back(cl::AtMostOneOf({"json", "csv"}));
      create->flagGroups.push_back(cl::ExactlyOneOf({"public", "private"}));
      cl::FlagSet& listFlags = cl::Flags(*list);
      cl::DefineBoolFlag(listFlags, "json", "", false, "print as JSON");
      cl::DefineBoolFlag(listFlags, "csv", "", false, "print as CSV");
      cl::FlagSet& createFlags = cl::Flags(*create);
      cl::DefineBoolFlag(createFlags, "public", "", false, "anyone may join");
      cl::DefineBoolFlag(createFlags, "private", "", false, "only invited users may join");
      cl::AddCommand(group, {list.get(), join.get(), create.get()});
      AddRoomsCompletion(*list, *join, *create);
    };
    cl::AddCommand(root, {&serve, &rooms, &send});
    wavecast::config::AddConfigCommand(root);
    // After the commands: the completion command is made only for a root that has some.
    AddRootCompletion(root);
  }
};

}  // namespace

cl::Command& CommandTree() {
  // Never destroyed: tearing the tree down at exit would only cost time.
  static Tree& tree = *new Tree;
  return tree.root;
}

int Execute(const cl::Args& args, cl::Streams streams) {
  return cl::ExitStatus(cl::RunCommandLine(CommandTree(), args, streams));
}

}  // namespace roomctl
