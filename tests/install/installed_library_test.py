#!/usr/bin/env python3
"""The libraries as `cmake --install` put them into a prefix, used the ways a program uses them.

headers    the installed headers are the build's list of them, and none of the layer's engine
           (its completion engine, lookup, the pipeline's steps), no `internal` block and no
           test seam is among them; <wavecast/cmdline.h> includes every header of
           wavecast::cmdline;
           each header, included by the library's name (<wavecast/cmdline/command.h>),
           compiles on its own with only the installed include folder and the project's
           warnings as errors, so no installed header needs one that is not installed
cmake      examples/hello, configured with find_package and nothing but the prefix, builds and
           completes its commands
pkgconfig  examples/hello built with `pkg-config wavecast-cmdline` completes its commands, and a
           program built with `pkg-config wavecast-logging` writes its console line
args       a program whose main takes no parameters, linked with wavecast::cmdline_args by
           find_package and by pkg-config, runs its arguments; libwavecast-cmdline.a and hello,
           which links wavecast::cmdline alone, hold nothing that reads them
runtime    a static hello linked with wavecast::runtime answers as the one without it does, and
           holds neither the demangler nor the exception classes that the runtime replaces

Exit status 0 when every check held, 1 when one failed, 77 (skipped) when a tool is missing.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shell"))
import harness  # noqa: E402
import consumer  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
HELLO = os.path.join(HERE, "..", "..", "examples", "hello")
# What `hello __complete ""` answers: its commands, then the directive.
HELLO_ANSWER = ("completion\tGenerate the autocompletion script for the specified shell\n"
                "greet\tGreet each name given\n"
                "help\tHelp about any command\n"
                ":4\n")
WARNINGS = ["-Wall", "-Wextra", "-Wpedantic", "-Wshadow", "-Wconversion", "-Wsign-conversion",
            "-Wold-style-cast", "-Wnon-virtual-dtor", "-Woverloaded-virtual", "-Werror"]
LOGGING_PROGRAM = """\
#include <wavecast/logging/main.h>
int main() {
  wavecast::logging::Logger logger = wavecast::logging::GetLogger(
      {.Name = "app", .Level = wavecast::logging::Info, .Appender = nullptr});
  logger.Info("ready", 3);
}
"""


def answer(program, *args):
    result = subprocess.run([program, *args], capture_output=True, text=True,
                            env={"PATH": "/usr/bin:/bin"})
    return result.returncode, result.stdout


def check_hello(checker, what, program):
    checker.check(f"{what}: __complete answers with its commands",
                  answer(program, "__complete", ""), (0, HELLO_ANSWER))


def built(checker, what, failure):
    """Records a build step; true when it succeeded."""
    if failure is not None:
        print(failure)
    return checker.check(f"{what} builds", failure, None)


def check_headers(args, checker, work):
    include = os.path.join(args.prefix, "include")
    with open(args.headers) as f:
        listed = sorted(line.strip() for line in f if line.strip())
    headers = sorted(os.path.relpath(os.path.join(folder, name), include)
                     for folder, _, names in os.walk(include) for name in names)
    checker.check("the installed headers are the build's list", headers, listed)
    checker.check("headers are installed for every library",
                  sorted({os.path.dirname(h) for h in headers}),
                  ["wavecast", "wavecast/cmdline", "wavecast/cmdline/completion",
                   "wavecast/config", "wavecast/logging"])
    engine = r"/(candidates|request|response|script_template|lookup|\w+_internal)\.h$"
    checker.check("no engine header is installed",
                  [h for h in headers if re.search(engine, h)], [])
    for header in headers:
        with open(os.path.join(include, header)) as f:
            text = f.read()
        checker.check(f"{header} has no internal block and no test seam",
                      re.findall(r"namespace \w*internal\b|\w+ForTesting", text), [])
    with open(os.path.join(include, "wavecast", "cmdline.h")) as f:
        umbrella = re.findall(r'^#include ["<](.*)[">]$', f.read(), re.MULTILINE)
    # process_args.h is wavecast::cmdline_args', which a program links only when it asks for it.
    checker.check("wavecast/cmdline.h includes the whole layer", sorted(umbrella),
                  [h for h in headers if h.startswith("wavecast/cmdline/") and
                   h != "wavecast/cmdline/process_args.h"])
    for header in headers:
        result = consumer.run([args.cxx, "-std=c++20", *WARNINGS, *args.cxx_flags.split(),
                               "-fsyntax-only", "-I", include, "-x", "c++", "-"],
                              input=f"#include <{header}>\n")
        if result.returncode != 0:
            print(result.stderr)
        checker.check(f"{header} compiles on its own", result.returncode, 0)


def check_cmake(args, checker, work):
    build = os.path.join(work, "hello")
    if built(checker, "hello with find_package",
             consumer.cmake_build(HELLO, build, args.prefix, args.cxx, args.cxx_flags)):
        check_hello(checker, "hello with find_package", os.path.join(build, "hello"))


def check_pkgconfig(args, checker, work):
    harness.require("pkg-config")
    pc_path = os.path.join(args.prefix, args.libdir, "pkgconfig")
    program = os.path.join(work, "hello")
    if built(checker, "hello with pkg-config",
             consumer.pkg_config_build([os.path.join(HELLO, "hello.cpp")], ["wavecast-cmdline"],
                                       program, args.cxx, args.cxx_flags, pc_path)):
        check_hello(checker, "hello with pkg-config", program)

    source = os.path.join(work, "logging.cpp")
    with open(source, "w") as f:
        f.write(LOGGING_PROGRAM)
    program = os.path.join(work, "logging")
    if built(checker, "a logging program with pkg-config",
             consumer.pkg_config_build([source], ["wavecast-logging"], program, args.cxx,
                                       args.cxx_flags, pc_path)):
        result = subprocess.run([program], capture_output=True, text=True, env={"TZ": "UTC0"})
        # The colour of the level, the time, the name and the values.
        line = re.fullmatch(r"\x1b\[1;32;40m\d{4}-\d\d-\d\d \d\d:\d\d:\d\d(.*)", result.stdout,
                            re.DOTALL)
        checker.check("the logging program writes its line",
                      (result.returncode, line and line[1]), (0, "[app] ready 3\x1b[0m\n"))


def symbols(program):
    return consumer.run(["nm", "--demangle", program], check=True).stdout


def check_args(args, checker, work):
    harness.require("nm", "pkg-config")
    source = os.path.join(HERE, "args_consumer")
    words = ["a", "b c", "", "--x"]
    want = (0, "[a][b c][][--x]\n")
    build = os.path.join(work, "args")
    if built(checker, "a program with wavecast::cmdline_args",
             consumer.cmake_build(source, build, args.prefix, args.cxx, args.cxx_flags)):
        checker.check("find_package: it runs its arguments",
                      answer(os.path.join(build, "args"), *words), want)
    program = os.path.join(work, "args_pc")
    if built(checker, "a program with pkg-config wavecast-cmdline-args",
             consumer.pkg_config_build([os.path.join(source, "args.cpp")], ["wavecast-cmdline-args"],
                                       program, args.cxx, args.cxx_flags,
                                       os.path.join(args.prefix, args.libdir, "pkgconfig"))):
        checker.check("pkg-config: it runs its arguments", answer(program, *words), want)
    library = os.path.join(args.prefix, args.libdir, "libwavecast-cmdline.a")
    checker.check("libwavecast-cmdline.a does not read the process's arguments",
                  "ProcessArgs" in symbols(library), False)
    hello = os.path.join(work, "hello")
    if built(checker, "hello", consumer.cmake_build(HELLO, hello, args.prefix, args.cxx,
                                                    args.cxx_flags)):
        checker.check("hello does not read the process's arguments",
                      "ProcessArgs" in symbols(os.path.join(hello, "hello")), False)


def check_runtime(args, checker, work):
    harness.require("nm")
    build = os.path.join(work, "runtime")
    if not built(checker, "static hello with and without wavecast::runtime",
                 consumer.cmake_build(os.path.join(HERE, "runtime_consumer"), build, args.prefix,
                                      args.cxx, args.cxx_flags,
                                      [f"PROGRAM_SOURCE={os.path.join(HELLO, 'hello.cpp')}"])):
        return
    plain, runtime = (os.path.join(build, f"hello_{v}") for v in ("plain", "runtime"))
    check_hello(checker, "static hello", plain)
    check_hello(checker, "static hello with the runtime", runtime)
    # What the runtime's pieces keep out, and a sign that the check can see them at all.
    replaced = ["__cxa_demangle", "std::logic_error::logic_error"]
    checker.check("without the runtime the binary holds what it replaces",
                  [name for name in replaced if name in symbols(plain)], replaced)
    checker.check("with the runtime it holds none of it",
                  [name for name in replaced if name in symbols(runtime)], [])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=["headers", "cmake", "pkgconfig", "args", "runtime"])
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--libdir", required=True, help="the library folder, relative to the prefix")
    parser.add_argument("--cxx", required=True)
    parser.add_argument("--cxx-flags", default="", help="the build's CMAKE_CXX_FLAGS")
    parser.add_argument("--headers", help="the build's list of installed headers")
    args = parser.parse_args()
    harness.require("cmake", "ninja")
    checker = harness.Checker()
    with tempfile.TemporaryDirectory() as work:
        {"headers": check_headers, "cmake": check_cmake, "pkgconfig": check_pkgconfig,
         "args": check_args, "runtime": check_runtime}[args.check](args, checker, work)
    return checker.finish()


if __name__ == "__main__":
    sys.exit(main())
