#!/usr/bin/env python3
"""What `cmake --install` put into a prefix.

files  the prefix holds exactly the program, the four completion files, the manual page and
       the libraries' files (public headers, archives, CMake and pkg-config files);
       each completion file is what the installed program prints for its shell, and the
       manual page is the generated one, which matches the reviewed golden file
       (WAVECAST_UPDATE_GOLDEN=1 rewrites it)
man    man renders the installed page without a warning of any kind (--warnings=all)

Exit status 0 when every check held, 1 when one failed, 77 (skipped) when a tool is missing.
"""

import argparse
import gzip
import os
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
# The libraries' public headers; the others stay in the source tree.
HEADERS = ["cmdline/" + name + ".h" for name in (
    "command", "command_flags", "complete", "completion", "completions", "error", "execute",
    "flag_groups", "flag_values", "flags", "float_value", "help", "lookup", "manpage", "output",
    "stream", "tree_check", "value_checks")] + ["logging/main.h",
                                                                  "logging/console.h"]


def library_files(libdir, build_type):
    """The libraries' files, relative to the prefix, for the library folder and build type."""
    return (["include/wavecast/" + header for header in HEADERS] +
            [f"{libdir}/libwavecast-{name}.a" for name in ("cmdline", "logging", "runtime")] +
            [f"{libdir}/pkgconfig/wavecast-{name}.pc" for name in ("cmdline", "logging")] +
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
                  sorted(list(INSTALLED) + library_files(args.libdir, args.build_type)))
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=["files", "man"])
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--page", help="the manual page as the build generated it")
    parser.add_argument("--golden", help="the reviewed manual page")
    parser.add_argument("--libdir", help="the library folder, relative to the prefix")
    parser.add_argument("--build-type", help="the build's CMAKE_BUILD_TYPE")
    args = parser.parse_args()
    checker = harness.Checker()
    (check_files if args.check == "files" else check_man)(args, checker)
    return checker.finish()


if __name__ == "__main__":
    sys.exit(main())
