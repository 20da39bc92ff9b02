#include "commands.h"

#include <cstdlib>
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

struct Tree {
  cl::Command root{.use = "roomctl", .shortDesc = "Operate a chat server's rooms"};
  cl::Command serve{.use = "serve",
                    .shortDesc = "Start the server (this example prints its settings)",
                    .action = Serve,
                    .argRule = cl::NoArgs()};
  cl::Command rooms{.use = "rooms", .shortDesc = "List and join rooms"};
  cl::Command list{
      .use = "list", .shortDesc = "Print the rooms", .action = ListRooms, .argRule = cl::NoArgs()};
  cl::Command join{.use = "join ROOM",
                   .shortDesc = "Join a room",
                   .action = JoinRoom,
                   .argRule = cl::ExactArgs(1)};
  cl::Command send{.use = "send ROOM EVENT [MESSAGE...]",
                   .shortDesc = "Send an event to a room",
                   .action = Send,
                   .argRule = cl::MinimumArgs(2)};

  Tree() {
    cl::DefineStringFlag(cl::PersistentFlags(root), "rooms-file", "f", "rooms.txt",
                         "file that lists the rooms, one per line");

    cl::FlagSet& serveFlags = cl::Flags(serve);
    cl::DefineIntFlag(serveFlags, "port", "p", 8080, "port to listen on");
    cl::DefineChoiceFlag(serveFlags, "log-level", "", {"error", "warn", "info", "debug", "trace"},
                         "info", "log verbosity");
    cl::DefineStringFlag(serveFlags, "tls-cert", "", "", "certificate file");
    cl::DefineStringFlag(serveFlags, "static-dir", "", "", "folder served as static files");
    cl::DefineStringsFlag(serveFlags, "origin", "", {}, "allowed origin, repeatable");

    cl::FlagSet& sendFlags = cl::Flags(send);
    cl::DefineStringFlag(sendFlags, "as", "", "", "sender's name").required = true;
    cl::DefineBoolFlag(sendFlags, "ack", "", false, "wait for the acknowledgement");

    cl::AddCommand(root, {&serve, &rooms, &send});
    cl::AddCommand(rooms, {&list, &join});
    AddCompletion(
        {.root = root, .serve = serve, .roomsList = list, .roomsJoin = join, .send = send});
  }
};

}  // namespace

cl::Command& CommandTree() {
  // Never destroyed: tearing the tree down at exit would only cost time.
  static Tree& tree = *new Tree;
  return tree.root;
}

void Execute() {
  if (cl::RunCommandLine(CommandTree()).error) std::exit(1);
}

}  // namespace roomctl
