#include "completion.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <wavecast/cmdline/command_flags.h>
#include <wavecast/cmdline/completion/answers.h>
#include <wavecast/cmdline/completion/completion_command.h>
#include <wavecast/cmdline/flag_values.h>

#include "rooms.h"

namespace roomctl {

namespace cmdline = wavecast::cmdline;
using cmdline::Args;
using cmdline::Command;
using cmdline::Completions;

namespace {

Completions Rooms(Command& cmd, std::string_view toComplete) {
  const std::string& path = cmdline::GetString(cmd, "rooms-file");
  auto read = ReadRooms(path);
  if (const auto* failure = std::get_if<RoomsError>(&read)) {
    // A missing file is the usual first-run state and worth a word; anything else (a folder,
    // no permission, a FIFO or device, a file over 1 MiB) is a fault, answered as an error
    // rather than as "no rooms".
    if (failure->errorNumber != ENOENT) return cmdline::CompletionError();
    Completions answer = cmdline::NoFileNames();
    cmdline::AddActiveHelp(answer, "no rooms file: " + path);
    return answer;
  }
  Completions answer = cmdline::KeepOrder(cmdline::NoFileNames());
  for (const Room& room : std::get<std::vector<Room>>(read)) {
    if (room.name.starts_with(toComplete)) {
      answer.candidates.push_back(cmdline::Candidate({room.name, room.description}));
    }
  }
  return answer;
}

Completions JoinArgs(Command& cmd, const Args& args, std::string_view toComplete) {
  if (!args.empty()) return cmdline::NoFileNames();
  return Rooms(cmd, toComplete);
}

Completions SendArgs(Command& cmd, const Args& args, std::string_view toComplete) {
  if (args.empty()) return Rooms(cmd, toComplete);
  if (args.size() == 1) {
    const std::vector<cmdline::ValidArg> events = {
        {"chat:message"}, {"chat:typing"}, {"user:join"}, {"user:leave"}};
    return cmdline::MatchingArgs(events, toComplete);
  }
  Completions answer = cmdline::NoFileNames();
  cmdline::AddActiveHelp(answer, "the rest of the line is the message");
  return answer;
}

Completions Origins(Command&, const Args&, std::string_view toComplete) {
  // The user goes on typing the host, so no blank after the scheme.
  const std::vector<cmdline::ValidArg> schemes = {{"http://"}, {"https://"}};
  return cmdline::NoSpace(cmdline::MatchingArgs(schemes, toComplete));
}

void SetFlagCompletion(Command& cmd, std::string_view name, cmdline::ArgCompletion completion) {
  cmdline::FindCommandFlag(cmd, name)->completion = std::move(completion);
}

}  // namespace

void AddRootCompletion(Command& root) {
  // Scripts for every shell the layer knows, not only the four it offers by default.
  cmdline::AddCompletionCommand(root, cmdline::kAllShells);

  SetFlagCompletion(root, "rooms-file", [](Command&, const Args&, std::string_view) {
    return cmdline::FileExtensions({"txt"});
  });
  SetFlagCompletion(root, "config", [](Command&, const Args&, std::string_view) {
    return cmdline::FileExtensions({"toml"});
  });
}

void AddServeCompletion(Command& serve) {
  serve.argCompletion = cmdline::NoMoreCompletions;
  SetFlagCompletion(serve, "port", cmdline::NoMoreCompletions);
  SetFlagCompletion(serve, "tls-cert", [](Command&, const Args&, std::string_view) {
    return cmdline::FileExtensions({"pem", "crt"});
  });
  SetFlagCompletion(serve, "static-dir",
                    [](Command&, const Args&, std::string_view) { return cmdline::FoldersOnly(); });
  SetFlagCompletion(serve, "origin", Origins);
}

void AddRoomsCompletion(Command& list, Command& join, Command& create) {
  list.argCompletion = cmdline::NoMoreCompletions;
  join.argCompletion = JoinArgs;
  create.argCompletion = cmdline::NoMoreCompletions;
}

void AddSendCompletion(Command& send) {
  send.argCompletion = SendArgs;
}

}  // namespace roomctl
