#include "commands.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <variant>

#include <wavecast/cmdline/command_flags.h>
#include <wavecast/cmdline/execute.h>
#include <wavecast/cmdline/flag_values.h>
#include <wavecast/cmdline/lookup.h>
#include <wavecast/cmdline/output.h>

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

cl::MaybeError ListRooms(cl::Command& cmd, const cl::Args&) {
  auto rooms = ReadRooms(cl::GetString(cmd, "rooms-file"));
  if (const RoomsError* error = std::get_if<RoomsError>(&rooms)) return cl::Error{error->text};
  std::string names;
  for (const Room& room : std::get<std::vector<Room>>(rooms))
    names += room.name + "\n";
  return Print(cmd, names);
}

cl::MaybeError JoinRoom(cl::Command& cmd, const cl::Args& args) {
  return Print(cmd, "joined " + args[0] + "\n");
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
// them: a Tab press after `roomctl rooms join ` builds neither serve's five flags nor send's.
void DefineServeFlags(cl::Command& serve) {
  cl::FlagSet& flags = cl::Flags(serve);
  cl::DefineIntFlag(flags, "port", "p", 8080, "port to listen on");
  cl::DefineChoiceFlag(flags, "log-level", "", {"error", "warn", "info", "debug", "trace"}, "info",
                       "log verbosity");
  cl::DefineStringFlag(flags, "tls-cert", "", "", "certificate file");
  cl::DefineStringFlag(flags, "static-dir", "", "", "folder served as static files");
  cl::DefineStringsFlag(flags, "origin", "", {}, "allowed origin, repeatable");
  AddServeCompletion(serve);
}

void DefineSendFlags(cl::Command& send) {
  cl::FlagSet& flags = cl::Flags(send);
  cl::DefineStringFlag(flags, "as", "", "", "sender's name").required = true;
  cl::DefineBoolFlag(flags, "ack", "", false, "wait for the acknowledgement");
}

struct Tree {
  // A usage error ends with status 2, as with the system's own tools; roomctl's own failures
  // (a rooms file it cannot read) with 1 and without the usage text, which would not help.
  cl::Command root{.use = "roomctl",
                   .shortDesc = "Operate a chat server's rooms",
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

  Tree() {
    cl::DefineStringFlag(cl::PersistentFlags(root), "rooms-file", "f", "rooms.txt",
                         "file that lists the rooms, one per line");
    AddRootCompletion(root);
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
      cl::AddCommand(group, {list.get(), join.get()});
      AddRoomsCompletion(*list, *join);
    };
    cl::AddCommand(root, {&serve, &rooms, &send});
  }
};

}  // namespace

cl::Command& CommandTree() {
  // Never destroyed: tearing the tree down at exit would only cost time.
  static Tree& tree = *new Tree;
  return tree.root;
}

void Execute() {
  const int status = cl::ExitStatus(cl::RunCommandLine(CommandTree()));
  if (status != 0) std::exit(status);
}

}  // namespace roomctl
