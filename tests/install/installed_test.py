#!/usr/bin/env python3
"""What `cmake --install` put into a prefix.

files  the prefix holds exactly the program, the four completion files, the manual page and
       the libraries' files (public headers, archives, CMake and pkg-config files);
       each completion file is what the installed program prints for its shell, and the
       manual page is the generated one, which matches the reviewed golden file
       (WAVECAST_UPDATE_GOLDEN=1 rewrites it)
man    man renders the installed page without a warning of any kind (--warnings=all)
components
       the program's component (`cmake --install --component program`) holds the program and
       its files alone, the development component the libraries' files alone
library
       the `library` preset configures without GoogleTest, builds no program, and its install
       holds the libraries' files alone

Exit status 0 when every check held, 1 when one failed, 77 (skipped) when a tool is missing.
"""

import argparse
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shell"))
import harness  # noqa: E402  (the real-shell suite's helpers)

# Installed file -> the shell whose completion script it holds (None: not a script).
INSTALLED = {
    "bin/wavecast": None,
    "share/bash-completion/completions/wavecast": "bash",
    "share/zsh/site-functions/_wavecast": "zsh",
    "share/fish/vendor_completions.d/wavecast.fish": "fish",
    "share/wavecast/wavecast.ps1": "powershell",
    "share/man/man1/wavecast.1.gz": None,
}
MAN_PAGE = "share/man/man1/wavecast.1.gz"


def installed_headers(listing):
    """The headers that an install holds, relative to the prefix, from the build's one list of
    installed headers (one per line, as programs include them: wavecast/cmdline/command.h)."""
    with open(listing) as f:
        return ["include/" + line.strip() for line in f if line.strip()]


def library_files(libdir, build_type, headers):
    """The libraries' files, relative to the prefix, for the library folder and build type, and
    the build's list of installed headers."""
    return (installed_headers(headers) +
            [f"{libdir}/libwavecast-{name}.a"
             for name in ("cmdline", "cmdline-args", "logging", "runtime")] +
            [f"{libdir}/pkgconfig/wavecast-{name}.pc"
             for name in ("cmdline", "cmdline-args", "logging")] +
            [f"{libdir}/cmake/wavecast/{name}.cmake" for name in (
                "wavecastConfig", "wavecastConfigVersion", "wavecastTargets",
                f"wavecastTargets-{(build_type or 'noconfig').lower()}")])


def installed_files(prefix):
    found = []
    for folder, _, files in os.walk(prefix):
        found += [os.path.relpath(os.path.join(folder, f), prefix) for f in files]
    return sorted(found)


def check_files(args, checker):
    checker.check("installed files", installed_files(args.prefix),
                  sorted(list(INSTALLED) + library_files(args.libdir, args.build_type, args.headers)))
    program = os.path.join(args.prefix, "bin/wavecast")
    checker.check("program is executable", os.access(program, os.X_OK), True)
    for path, shell in INSTALLED.items():
        if shell is None or not os.path.exists(os.path.join(args.prefix, path)):
            continue
        printed = subprocess.run([program, "completion", shell], capture_output=True,
                                 check=True).stdout
        with open(os.path.join(args.prefix, path), "rb") as f:
            checker.check(f"{path} is what `wavecast completion {shell}` prints", f.read(), printed)

    with open(args.page, encoding="utf-8") as f:
        page = f.read()
    with gzip.open(os.path.join(args.prefix, MAN_PAGE), "rt", encoding="utf-8") as f:
        checker.check("installed manual page is the generated one", f.read(), page)
    if os.environ.get("WAVECAST_UPDATE_GOLDEN") == "1":
        with open(args.golden, "w", encoding="utf-8") as f:
            f.write(page)
        print(f"rewrote {args.golden}")
    golden = ""
    if os.path.exists(args.golden):
        with open(args.golden, encoding="utf-8") as f:
            golden = f.read()
    checker.check("manual page matches the golden file", page, golden)


def check_man(args, checker):
    if shutil.which("man") is None:
        harness.skip("man is not installed")
    page = os.path.join(args.prefix, MAN_PAGE)
    with tempfile.TemporaryDirectory() as home:
        env = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8", "MANWIDTH": "80", "HOME": home}
        run = subprocess.run(["man", "--warnings=all", "-l", page], env=env, capture_output=True,
                             text=True)
    checker.check("man renders the page", run.returncode, 0)
    checker.check("man warns about nothing", run.stderr, "")
    first = run.stdout.splitlines()[0].split() if run.stdout else []
    checker.check("page header", first, ["WAVECAST(1)", "User", "Commands", "WAVECAST(1)"])


def install(build, prefix, *options):
    """Installs `build` into `prefix`; the failure's output, or None."""
    result = subprocess.run(["cmake", "--install", build, "--prefix", prefix, *options],
                            capture_output=True, text=True)
    return None if result.returncode == 0 else result.stdout + result.stderr


def check_components(args, checker):
    libraries = library_files(args.libdir, args.build_type, args.headers)
    with tempfile.TemporaryDirectory() as work:
        for component, want in (("program", sorted(INSTALLED)), ("development", libraries)):
            prefix = os.path.join(work, component)
            failure = install(args.build_dir, prefix, "--component", component)
            if checker.check(f"the {component} component installs", failure, None):
                checker.check(f"the {component} component's files", installed_files(prefix),
                              sorted(want))


def check_library(args, checker):
    with tempfile.TemporaryDirectory() as work:
        build = os.path.join(work, "build")
        prefix = os.path.join(work, "prefix")
        steps = [["cmake", "-S", args.source, "--preset", "library", "-B", build,
                  "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"],
                 ["cmake", "--build", build]]
        for step in steps:
            result = subprocess.run(step, capture_output=True, text=True)
            if not checker.check(" ".join(step[:2]) + " succeeds", result.returncode, 0):
                print(result.stdout + result.stderr)
                return
        with open(os.path.join(build, "build.ninja")) as f:
            rules = f.read()
        # Every program that a build links has a linker rule of its own in build.ninja.
        checker.check("no program, example or test is built",
                      re.findall(r"^build ([^:]+): CXX_EXECUTABLE_LINKER", rules, re.MULTILINE), [])
        if checker.check("it installs", install(build, prefix), None):
            checker.check("the install holds the libraries' files", installed_files(prefix),
                          sorted(library_files(args.libdir, "Release",
                                               os.path.join(build, "installed_headers.txt"))))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=["files", "man", "components", "library"])
    parser.add_argument("--prefix", help="the test's install")
    parser.add_argument("--build-dir", help="the build that was installed there")
    parser.add_argument("--source", help="the project's source folder")
    parser.add_argument("--page", help="the manual page as the build generated it")
    parser.add_argument("--golden", help="the reviewed manual page")
    parser.add_argument("--libdir", help="the library folder, relative to the prefix")
    parser.add_argument("--build-type", help="the build's CMAKE_BUILD_TYPE")
    parser.add_argument("--headers", help="the build's list of installed headers")
    args = parser.parse_args()
    checker = harness.Checker()
    {"files": check_files, "man": check_man, "components": check_components,
     "library": check_library}[args.check](args, checker)
    return checker.finish()


if __name__ == "__main__":
    sys.exit(main())
