// Loggers, levels and the registry of named loggers.
//
// A `Logger` is a value: a name, a level and a non-owning pointer to the `LoggerAppender` that
// delivers its events. `GetLogger` hands out copies of the one logger registered under a name.
// The five level operations (`Error` ... `Trace`) take any number of printable values; the level
// test runs first, so a dropped event costs one comparison: no value is converted and the clock
// is not read. The only appender supplied is the console appender (logging/console.h).
#pragma once

#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace wavecast::logging {

// A level ranks events and loggers; a larger value means a more talkative logger. Events carry
// the values 1 to 5.
using Level = int;

inline constexpr Level NoLog = 0;
inline constexpr Level Error = 1;
inline constexpr Level Warn = 2;
inline constexpr Level Info = 3;
inline constexpr Level Debug = 4;
inline constexpr Level Trace = 5;

// One logged value, kept with its kind so that appenders can render it as they like. Built
// implicitly from:
//   const char*, std::string, std::string_view -> a text, kept verbatim
//   char                                       -> a text of that one character
//   signed and unsigned integers               -> an integer (signed char and unsigned char too)
//   bool                                       -> a boolean
//   float, double, long double                 -> a floating-point number
//   a range of such values (std::vector<int>, ValueList, ...) -> a nested list
//   nullptr or a null const char*              -> the absent value
// Other pointers are rejected, so that they are not logged as booleans.
class Value {
 public:
  using List = std::vector<Value>;
  using Variant =
      std::variant<std::monostate, std::string, std::int64_t, std::uint64_t, bool, double, List>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(const char* text) {
    if (text != nullptr) variant_.emplace<std::string>(text);
  }
  Value(char* text) : Value(static_cast<const char*>(text)) {}
  Value(std::string text) : variant_(std::in_place_type<std::string>, std::move(text)) {}
  Value(std::string_view text) : variant_(std::in_place_type<std::string>, text) {}
  Value(char c) : variant_(std::in_place_type<std::string>, std::size_t{1}, c) {}
  Value(bool b) : variant_(std::in_place_type<bool>, b) {}
  template <std::signed_integral T>
  Value(T n) : variant_(std::in_place_type<std::int64_t>, n) {}
  template <std::unsigned_integral T>
  Value(T n) : variant_(std::in_place_type<std::uint64_t>, n) {}
  template <std::floating_point T>
  Value(T x) : variant_(std::in_place_type<double>, static_cast<double>(x)) {}
  Value(List items) : variant_(std::in_place_type<List>, std::move(items)) {}
  template <std::ranges::input_range R>
  requires(!std::convertible_to<const R&, std::string_view> &&
           std::constructible_from<Value, std::ranges::range_reference_t<const R&>>)
      Value(const R& items) {
    List list;
    for (auto&& item : items)
      list.emplace_back(item);
    variant_.emplace<List>(std::move(list));
  }
  template <typename T>
  requires(!std::same_as<std::remove_cv_t<T>, char>) Value(T*)
  = delete;

  // The default text form: texts verbatim, integers in decimal, booleans as true or false,
  // floating point with up to 15 significant digits (%g style), the absent value as <nil>,
  // and a list in brackets with its items joined by single blanks.
  //   "a b" -> a b      -42 -> -42      true -> true      0.1 -> 0.1
  //   ValueList{1, ValueList{}, "x"} -> [1 [] x]
  std::string ToString() const;

  // The held kind and value, for appenders that render values their own way.
  const Variant& Get() const { return variant_; }

  friend bool operator==(const Value&, const Value&) = default;

 private:
  Variant variant_;
};

// A list of values, as the level operations take them and a value may nest them.
using ValueList = Value::List;

// A type that the level operations accept.
template <typename T>
concept Printable = std::convertible_to<const T&, Value>;

// The default text forms of `values` joined by single blanks, with no brackets around the whole;
// nested lists keep theirs. Brackets inside texts are the caller's and are left alone.
//   ("hello world")          -> hello world
//   ()                       -> (empty)
//   ("[startup]", "and", "ok") -> [startup] and ok
//   (1, ValueList{2, 3})     -> 1 [2 3]
std::string JoinValues(const ValueList& values);

class LoggerAppender;

// The configuration of one logger.
struct LogConfig {
  // Shown in brackets on every line; may be empty.
  std::string Name;
  logging::Level Level = NoLog;
  // Not owned. May be null when handed to GetLogger, which then binds the console appender.
  LoggerAppender* Appender = nullptr;
};

// A named logger. Events whose level is above the logger's `Level` are dropped; the others go
// to `Appender` synchronously. A logger built by hand without an appender drops every event.
struct Logger : LogConfig {
  // Log `msg` at the level the operation is named after, for example:
  //   logger.Info("listening on", port, true);
  template <Printable... Ts>
  void Error(const Ts&... msg) const {
    log(logging::Error, msg...);
  }
  template <Printable... Ts>
  void Warn(const Ts&... msg) const {
    log(logging::Warn, msg...);
  }
  template <Printable... Ts>
  void Info(const Ts&... msg) const {
    log(logging::Info, msg...);
  }
  template <Printable... Ts>
  void Debug(const Ts&... msg) const {
    log(logging::Debug, msg...);
  }
  template <Printable... Ts>
  void Trace(const Ts&... msg) const {
    log(logging::Trace, msg...);
  }

 private:
  template <Printable... Ts>
  void log(logging::Level level, const Ts&... msg) const {
    // Decided before anything is converted or the clock read: most events are dropped.
    if (Level < level) return;
    Deliver(level, ValueList{Value(msg)...});
  }

  // Stamps the event with the current time and hands it to the appender.
  void Deliver(logging::Level level, ValueList data) const;
};

// One accepted event, as handed to an appender.
struct LogEvent {
  // When the event was accepted; appenders render it in the host's local time zone.
  std::chrono::system_clock::time_point Ts;
  logging::Level Level = NoLog;
  // The values the caller passed, in order; possibly none.
  ValueList Data;
  // The logger that accepted the event.
  const Logger& ELogger;
};

// Delivers events. Implementations report no failures.
//
// Loggers never own their appender, so appenders are not destroyed through this interface; the
// destructor is protected and non-virtual, which lets the shared console appender live without
// an exit-time destructor.
class LoggerAppender {
 public:
  // Writes or otherwise delivers `event`.
  virtual void Append(const LogEvent& event) = 0;

  // The appender's name, for example "console".
  virtual std::string GetName() const = 0;

 protected:
  ~LoggerAppender() = default;
};

// Returns a copy of the logger registered under `logConfig.Name`. On the first request for a
// name, `logConfig` is registered (with the console appender if its `Appender` is null); later
// requests get that first logger whatever their level and appender say. Changing a returned
// logger changes neither the registry nor other copies.
Logger GetLogger(LogConfig logConfig);

}  // namespace wavecast::logging
