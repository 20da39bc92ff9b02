#include "rooms.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace roomctl {

namespace {

RoomsError Failure(const std::string& path, int errorNumber) {
  return {errorNumber, "cannot read rooms file \"" + path + "\": " + std::strerror(errorNumber)};
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

}  // namespace

std::vector<Room> ParseRooms(std::string_view contents) {
  std::vector<Room> rooms;
  while (!contents.empty()) {
    const std::size_t end = contents.find('\n');
    const std::string_view line = contents.substr(0, end);
    contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
    if (IsBlank(line)) continue;
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      rooms.push_back({std::string(line), {}});
    } else {
      rooms.push_back({std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))});
    }
  }
  return rooms;
}

// Plain descriptors rather than streams: completion reads this file on every Tab press, and
// the stream library's start-up costs more than the rest of such a run.
std::variant<std::vector<Room>, RoomsError> ReadRooms(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failure(path, errno);
  std::string contents;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int errorNumber = errno;
      close(fd);
      return Failure(path, errorNumber);
    }
    if (got == 0) break;
    contents.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return ParseRooms(contents);
}

}  // namespace roomctl
