#!/usr/bin/env python3
"""The Debian packages that the `package` preset builds: the program's and the development
package.

contents  the package holds exactly the expected files, with the expected control fields; the
          packaged program runs, and each packaged completion file is what it prints; a program
          builds against the unpacked development package with find_package and with
          pkg-config, and completes its commands
lintian   lintian reports no error or warning, and every override that the package ships is
          needed (lintian shows it as used)
folders   the package's completion file for a shell lies in a folder that the shell, as
          Debian installs it, searches by default

Exit status 0 when every check held, 1 when one failed, 77 (skipped) when a tool is missing.
"""

import argparse
import glob
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shell"))
import harness  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import consumer  # noqa: E402
import installed_library_test  # noqa: E402
import installed_test  # noqa: E402

COMPLETIONS = {
    "bash": "usr/share/bash-completion/completions/wavecast",
    "zsh": "usr/share/zsh/vendor-completions/_wavecast",
    "fish": "usr/share/fish/vendor_completions.d/wavecast.fish",
    "powershell": "usr/share/wavecast/wavecast.ps1",
}
FILES = sorted(list(COMPLETIONS.values()) + [
    "usr/bin/wavecast",
    "usr/share/man/man1/wavecast.1.gz",
    "usr/share/doc/wavecast/copyright",
    "usr/share/doc/wavecast/changelog.gz",
    "usr/share/lintian/overrides/wavecast",
])
# Control fields, None for a field that must be absent: the program is static, so it depends on
# nothing, and no field points at a host outside the project.
FIELDS = {
    "Package": "wavecast",
    "Version": "0.1",
    "Section": "utils",
    "Priority": "optional",
    "Maintainer": "wavecast maintainers <maintainers@wavecast.example>",
    "Description": "command-line front end of a socket.io server",
    "Depends": None,
    "Homepage": None,
}
LIBDIR = "usr/lib/" + subprocess.run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"],
                                     capture_output=True, text=True).stdout.strip()


def dev_files(headers):
    """What an install into a prefix holds of the libraries, with /usr as the prefix."""
    return sorted(
        ["usr/" + path for path in installed_test.library_files(LIBDIR.removeprefix("usr/"),
                                                                "Release", headers)] +
        ["usr/share/doc/wavecast-dev/copyright", "usr/share/doc/wavecast-dev/changelog.gz"])


# Static libraries and headers: nothing needed at run time either.
DEV_FIELDS = dict(FIELDS, **{
    "Package": "wavecast-dev",
    "Section": "libdevel",
    "Description": "C++ command-line layer and logging library of wavecast",
})
PACKAGES = {"wavecast": (lambda headers: FILES, FIELDS), "wavecast-dev": (dev_files, DEV_FIELDS)}


def run(*argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, **kwargs)


def the_package(folder, name):
    found = glob.glob(os.path.join(folder, f"{name}_*.deb"))
    if len(found) != 1:
        print(f"FAIL want one package in {folder}, found {found}")
        sys.exit(1)
    return found[0]


def packaged_files(deb):
    listing = run("dpkg-deb", "--contents", deb, check=True).stdout
    # mode owner size date time path
    return sorted(line.split(None, 5)[5].removeprefix("./") for line in listing.splitlines()
                  if line.startswith("-"))


def check_contents(deb, args, checker):
    files, fields = PACKAGES[args.package]
    checker.check("packaged files", packaged_files(deb), files(args.headers))
    for field, want in fields.items():
        value = run("dpkg-deb", "--field", deb, field, check=True).stdout.strip()
        # The first line of the description is its summary; lintian judges the rest.
        got = value.splitlines()[0] if value else None
        checker.check(f"control field {field}", got, want)
    arch = run("dpkg", "--print-architecture").stdout.strip()
    if arch:
        checker.check("control field Architecture",
                      run("dpkg-deb", "--field", deb, "Architecture").stdout.strip(), arch)

    with tempfile.TemporaryDirectory() as root:
        subprocess.run(["dpkg-deb", "--extract", deb, root], check=True)
        if args.package == "wavecast-dev":
            check_development(root, args, checker)
            return
        program = os.path.join(root, "usr/bin/wavecast")
        version = subprocess.run([program, "version"], capture_output=True, text=True)
        checker.check("packaged program runs", (version.returncode, version.stdout.splitlines()[-1:]),
                      (0, ["Socket io server version v0.1 "]))
        for shell, path in COMPLETIONS.items():
            printed = subprocess.run([program, "completion", shell], capture_output=True).stdout
            with open(os.path.join(root, path), "rb") as f:
                checker.check(f"{path} is what the packaged program prints", f.read(), printed)


def check_development(root, args, checker):
    """Builds hello against the unpacked package, which stands in for /usr."""
    prefix = os.path.join(root, "usr")
    hello = installed_library_test.HELLO
    build = os.path.join(root, "build")
    failure = consumer.cmake_build(hello, build, prefix, args.cxx)
    if installed_library_test.built(checker, "hello with find_package", failure):
        installed_library_test.check_hello(checker, "hello with find_package",
                                           os.path.join(build, "hello"))
    harness.require("pkg-config")
    program = os.path.join(root, "hello")
    failure = consumer.pkg_config_build([os.path.join(hello, "hello.cpp")], ["wavecast-cmdline"],
                                        program, args.cxx, "",
                                        os.path.join(root, LIBDIR, "pkgconfig"), prefix)
    if installed_library_test.built(checker, "hello with pkg-config", failure):
        installed_library_test.check_hello(checker, "hello with pkg-config", program)


def check_lintian(deb, args, checker):
    harness.require("lintian")
    result = run("lintian", "--fail-on", "none", "--show-overrides", deb)
    print(result.stdout, end="")
    checker.check("lintian ran", result.returncode, 0)
    tags = result.stdout.splitlines()
    checker.check("lintian finds no error or warning",
                  [line for line in tags if line.startswith(("E: ", "W: "))], [])
    overrides = []
    if args.overrides:
        with open(args.overrides) as f:
            overrides = [line.split(":", 1)[1].split()[0] for line in f
                         if line.strip() and not line.startswith("#")]
    shown = [line for line in tags if line.startswith("O: ")]
    for tag in overrides:
        checker.check(f"override {tag} is needed",
                      any(line.split()[2] == tag for line in shown), True)


def default_folders(shell):
    """The folders that the shell, as Debian installs it, searches for completions."""
    if shell == "bash":
        harness.require("pkg-config")
        found = run("pkg-config", "--variable=completionsdir", "bash-completion")
        if found.returncode != 0:
            harness.skip("bash-completion is not installed")
        return [found.stdout.strip()]
    harness.require(shell)
    with tempfile.TemporaryDirectory() as home:
        env = {"PATH": "/usr/bin:/bin", "HOME": home}
        if shell == "zsh":
            listed = run("zsh", "-f", "-c", "print -rl -- $fpath", env=env, check=True)
        else:
            listed = run("fish", "-c", "string join \\n -- $__fish_vendor_completionsdirs", env=env,
                         check=True)
    return listed.stdout.splitlines()


def check_folders(deb, args, checker):
    folders = default_folders(args.shell)
    path = COMPLETIONS[args.shell]
    checker.check(f"{path} is packaged", path in packaged_files(deb), True)
    if not checker.check(f"{os.path.dirname(path)} is searched by {args.shell}",
                         "/" + os.path.dirname(path) in folders, True):
        print("    searched: " + " ".join(folders))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=["contents", "lintian", "folders"])
    parser.add_argument("--package-dir", required=True)
    parser.add_argument("--package", choices=sorted(PACKAGES), default="wavecast")
    parser.add_argument("--cxx", default="g++", help="the compiler that builds against the package")
    parser.add_argument("--overrides", help="the lintian overrides file the package ships")
    parser.add_argument("--headers", help="the build's list of installed headers")
    parser.add_argument("--shell", choices=["bash", "zsh", "fish"])
    args = parser.parse_args()
    harness.require("dpkg-deb")
    deb = the_package(args.package_dir, args.package)
    checker = harness.Checker()
    {"contents": check_contents, "lintian": check_lintian, "folders": check_folders}[args.check](
        deb, args, checker)
    return checker.finish()


if __name__ == "__main__":
    sys.exit(main())
