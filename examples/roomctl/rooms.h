// The rooms file: one room per line, its name, optionally a tab and a description; lines
// without a name (blank lines, "\tdescription") are skipped. Listing, joining and completion
// all read it through ReadRooms.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace roomctl {

struct Room {
  std::string name;
  std::string description;
};

// Why the file could not be read: the C library's error number (ENOENT for a missing file), or
// 0 for a file that is not read (not a regular file, larger than 1 MiB), and the message to
// report, cannot read rooms file "PATH": REASON.
struct RoomsError {
  int errorNumber;
  std::string text;
};

// The rooms of the file at `path`, in file order; only a regular file of at most 1 MiB is read:
//   "lobby\tWhere everyone starts\n\nquiet\n" -> {lobby, Where everyone starts}, {quiet, ""}
//   a FIFO                                   -> error 0, "... not a regular file"
std::variant<std::vector<Room>, RoomsError> ReadRooms(const std::string& path);

// The rooms of a file's contents, as ReadRooms reads them.
std::vector<Room> ParseRooms(std::string_view contents);

}  // namespace roomctl
