#!/usr/bin/env python3
"""Completion from the installed files alone, in real shells that find them as on a user's
machine: bash-completion loads completions/wavecast by command name on the first Tab, through
XDG_DATA_DIRS; zsh's compinit autoloads _wavecast from the prefix's site-functions on fpath;
fish loads wavecast.fish from the vendor folder under XDG_DATA_DIRS. No start-up file names
a completion file.

The interactive cases of the real-shell suite (tests/shell/) that ask the real program run
unchanged against the installed files; then the shell is asked where its completion code came
from, which must be the installed file.
"""

import argparse
import os
import re
import sys

SHELL_TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shell")
sys.path.insert(0, SHELL_TESTS)
import harness  # noqa: E402
from harness import TAB  # noqa: E402

BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"
WIDTH = 200  # wide enough for the installed files' paths on one line

# The terminal's contract (harness.Terminal): F12 sets the title to "mark-N".
BASH_MARK = ["__marks=0", "__mark() { printf '\\e]2;mark-%s\\a' $((++__marks)); }",
             "bind -x '\"\\e[24~\": __mark'"]
ZSH_MARK = ["__marks=0", "__mark() { print -n \"\\e]2;mark-$((++__marks))\\a\" >/dev/tty }",
            "zle -N __mark", "bindkey '\\e[24~' __mark"]
FISH_MARK = ["set -g __marks 0",
             "function __mark; set __marks (math $__marks + 1); printf '\\e]2;mark-%s\\a' $__marks; end",
             "bind -k f12 __mark"]


class Shell:
    """How one shell is started on a user's machine, and how it tells where a function was
    defined."""

    def __init__(self, name, prefix, sandbox):
        self.name = name
        self.prefix = prefix
        self.sandbox = sandbox
        self.data_dirs = f"{prefix}/share:/usr/share"

    def installed(self, path):
        return os.path.join(self.prefix, path)

    def start(self, width):
        sandbox = self.sandbox
        if self.name == "bash":
            rc = sandbox.write("bashrc", "\n".join(
                ["PS1='$ '", f"source {BASH_COMPLETION}"] + BASH_MARK) + "\n")
            env = sandbox.env(XDG_DATA_DIRS=self.data_dirs)
            argv = ["bash", "--noprofile", "--rcfile", rc, "-i"]
        elif self.name == "zsh":
            site = self.installed("share/zsh/site-functions")
            sandbox.write("zdotdir/.zshrc", "\n".join(
                ["PS1='$ '", "unsetopt PROMPT_SP", f"fpath=({site} $fpath)",
                 "autoload -U compinit && compinit -D"] + ZSH_MARK) + "\n")
            env = sandbox.env(ZDOTDIR=sandbox.path("zdotdir"))
            argv = ["zsh", "-d", "-i"]
        else:
            sandbox.write("home/.config/fish/config.fish", "\n".join(
                ["function fish_prompt; printf '$ '; end", "function fish_greeting; end",
                 "set -g fish_autosuggestion_enabled 0"] + FISH_MARK) + "\n")
            env = sandbox.env(XDG_DATA_DIRS=self.data_dirs)
            argv = ["fish", "-i"]
        return harness.Terminal(sandbox, argv, env, width=width)

    def origin_query(self):
        """A command line that prints where the completion code was defined, and the line
        it must print."""
        if self.name == "bash":
            path = self.installed("share/bash-completion/completions/wavecast")
            return ("shopt -s extdebug; declare -F __start_wavecast; shopt -u extdebug",
                    re.compile(r"__start_wavecast \d+ " + re.escape(path)))
        if self.name == "zsh":
            path = self.installed("share/zsh/site-functions/_wavecast")
            return "whence -v _wavecast", re.compile(
                re.escape(f"_wavecast is a shell function from {path}"))
        path = self.installed("share/fish/vendor_completions.d/wavecast.fish")
        return "functions --details __wavecast_perform_completion", re.compile(re.escape(path))


def run_line(terminal, line):
    """Runs one command line in the terminal and returns the screen after it."""
    terminal.reset()
    terminal.text(line)
    terminal.keys("Enter")
    terminal.mark()
    return terminal.lines()


def check_origin(shell, checker):
    terminal = shell.start(WIDTH)
    try:
        if shell.name == "bash":
            # Loaded lazily: nothing is registered until the first Tab asks for it.
            screen = run_line(terminal, "complete -p wavecast")
            checker.check("no completion before the first Tab",
                          any(line.startswith("bash: complete: wavecast: no completion")
                              for line in screen), True)
        terminal.reset()
        harness.type_keys(terminal, ["wavecast v", TAB])
        terminal.mark()
        checker.check("first Tab completes", terminal.screen(), "$ wavecast version " + harness.CURSOR)
        query, want = shell.origin_query()
        screen = run_line(terminal, query)
        if not checker.check(f"completion code comes from the installed file ({query})",
                             any(want.fullmatch(line) for line in screen), True):
            print("    screen:\n      " + "\n      ".join(screen))
    finally:
        terminal.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--shell", required=True, choices=["bash", "zsh", "fish"])
    parser.add_argument("--prefix", required=True)
    args = parser.parse_args()
    prefix = os.path.abspath(args.prefix)
    harness.require(args.shell, "tmux")
    if args.shell == "bash" and not os.path.exists(BASH_COMPLETION):
        harness.skip("the bash-completion package is not installed")
    suite = __import__(f"{args.shell}_test")

    sandbox = harness.Sandbox(argparse.Namespace(
        wavecast_dir=os.path.join(prefix, "bin"), standin_dir=os.path.join(SHELL_TESTS, "standin"),
        load="installed", ask="tmux"))
    shell = Shell(args.shell, prefix, sandbox)
    checker = harness.Checker()
    try:
        cases = [c for c in suite.TMUX if c.answer == harness.PROGRAM and c.descriptions]
        checker.check("the suite has cases for the real program", bool(cases), True)
        own = {"bash": ("bashrc", "home/.bash_history"), "zsh": ("zdotdir/",),
               "fish": ("home/.config/", "home/.local/share/fish/")}[args.shell]
        harness.run_terminal_cases(sandbox, cases, lambda d, s, width: shell.start(width), checker,
                                   ignore=own)
        check_origin(shell, checker)
    finally:
        sandbox.close()
    return checker.finish()


if __name__ == "__main__":
    sys.exit(main())
