"""Shared pieces of the nushell, elvish, xonsh and tcsh tests: roomctl's completion in a real
shell in tmux, typed into and read off the screen.

Each shell's test starts the shell with roomctl's script loaded one of the ways that
`roomctl completion SHELL --help` gives, in a sandbox whose working folder holds a rooms file
with awkward entries: a repeated name, a name holding a blank, and a description full of
terminal control characters. A case types keys and waits for the whole screen it wants; a
case that wants the screen unchanged waits long enough for the answer to have come first.
"""

import argparse
import os
import shutil
import stat
import sys
import time
from dataclasses import dataclass

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import harness  # noqa: E402
from harness import CURSOR, TAB  # noqa: E402,F401

P = "$ "  # every shell's prompt here

# The rooms file, beside the harness's files (alpha.txt, beta.yaml, gamma.json, folder/).
ROOMS = ("lobby\tWhere everyone starts\n"
         "dev\tBuilders' corner\n"
         "\n"
         "big hall\tThe one with a blank\n"
         "lobby\tA second lobby\n"
         "alarm\tbell\x07 clear\x1b[2J del\x7f next\u0085line\n"
         "quiet\n")
FILES = {"rooms.txt": ROOMS, "other.txt": "ops\tOn call\n", "cert.pem": "", "cert.crt": "",
         "notes.md": ""}
# What the terminal shows of alarm's description.
ALARM = "bell^G clear^[[2J del^? next\\u0085line"

# A roomctl that never answers a request, first on PATH for the hanging cases; it notes its
# process id. Everything else, the script too, the real one answers.
HANGING = """#!/bin/sh
case "$1" in __complete*) echo $$ > "$HANG_PID"; exec sleep 60;; esac
exec {roomctl} "$@"
"""


def line(text):
    """The command line with the cursor at its end."""
    return P + text + CURSOR


@dataclass
class Case:
    """Keys typed into a fresh line, then the whole screen wanted."""
    name: str
    keys: list
    want: list
    runs: tuple = None  # the edited line shown, and what it prints when the shell runs it
    still: bool = False  # the screen stays as typed: wait for the answer before looking


def parse_args(loads):
    parser = argparse.ArgumentParser()
    parser.add_argument("--roomctl-dir", required=True, help="folder of the built roomctl")
    parser.add_argument("--load", required=True, choices=loads)
    parser.add_argument("--shell", default="", help="the shell's program, when not on PATH")
    return parser.parse_args()


class World:
    """The sandbox of one shell's test: HOME, the working folder with the rooms, roomctl's
    folder first on PATH, and a folder with the hanging roomctl."""

    def __init__(self, args):
        self.roomctl_dir = os.path.abspath(args.roomctl_dir)
        self.sandbox = harness.Sandbox(argparse.Namespace(wavecast_dir=self.roomctl_dir,
                                                          standin_dir=""))
        for name, text in FILES.items():
            with open(os.path.join(self.sandbox.work, name), "w") as f:
                f.write(text)
        self.hang_dir = self.sandbox.path("hang")
        os.makedirs(self.hang_dir)
        hanging = os.path.join(self.hang_dir, "roomctl")
        with open(hanging, "w") as f:
            f.write(HANGING.format(roomctl=os.path.join(self.roomctl_dir, "roomctl")))
        os.chmod(hanging, stat.S_IRWXU)
        self.hang_pid = self.sandbox.path("hang.pid")

    def env(self, hanging=False, **extra):
        env = self.sandbox.env(**extra)
        if hanging:
            env["PATH"] = self.hang_dir + ":" + env["PATH"]
            env["HANG_PID"] = self.hang_pid
        return env

    def write(self, relative, text):
        return self.sandbox.write(relative, text)

    def close(self):
        self.sandbox.close()


def wait_screen(terminal, want, still=False, deadline=harness.DEADLINE):
    """The screen once it is `want` and stays so, or the last screen seen at the deadline."""
    want = "\n".join(want)
    if still:
        time.sleep(2.0)
    end = time.monotonic() + deadline
    while True:
        screen = terminal.screen()
        if screen == want:
            time.sleep(0.3)
            screen = terminal.screen()
            if screen == want:
                return screen
        if time.monotonic() > end:
            return screen
        time.sleep(0.05)


def type_keys(terminal, keys):
    for key in keys:
        if isinstance(key, tuple):
            terminal.keys(key[1])
        else:
            terminal.text(key)
        time.sleep(0.05)


def fresh_line(terminal, clear_keys):
    """An empty line on a clear screen."""
    for keys in clear_keys:
        terminal.keys(*keys)
        # Apart, so that an Escape is not read as the start of the next key.
        time.sleep(0.3)
    harness.poll(lambda: terminal.lines() == [P + CURSOR], "a fresh line")


def run_cases(world, terminal, cases, checker, clear_keys, run_line):
    """Each case on a fresh line; `run_line(text)` runs an edited line in the same shell,
    non-interactively, and returns what it printed."""
    for case in cases:
        fresh_line(terminal, clear_keys)
        type_keys(terminal, case.keys)
        screen = wait_screen(terminal, case.want, still=case.still)
        checker.check(case.name, screen, "\n".join(case.want))
        if case.runs is not None:
            checker.check(case.name + ": the edited line prints", run_line(case.runs[0]),
                          case.runs[1])


def check_hang(world, start, checker, interrupt, clear_keys, want):
    """A roomctl that never answers: the shell's Ctrl-C (`interrupt`) or the script's own 10
    seconds give the line back with nothing offered (the screen `want`), and the program is
    ended."""
    terminal = start(world.env(hanging=True))
    try:
        fresh_line(terminal, clear_keys)
        began = time.monotonic()
        type_keys(terminal, ["roomctl rooms join ", TAB])
        harness.poll(lambda: os.path.exists(world.hang_pid), "the hanging program to start")
        if interrupt:
            time.sleep(1.0)
            terminal.keys("C-c")
        with open(world.hang_pid) as f:
            pid = int(f.read())
        ended = harness.poll(lambda: not os.path.exists(f"/proc/{pid}") or
                             _zombie(pid), "the hanging program to end", deadline=20)
        took = time.monotonic() - began
        checker.check("hanging program: ended", bool(ended), True)
        checker.check("hanging program: ended by " + ("Ctrl-C" if interrupt else "10 seconds"),
                      (took < 5) if interrupt else (9 < took < 15), True)
        print(f"hanging program ended after {took:.1f} s")
        checker.check("hanging program: nothing offered", wait_screen(terminal, want, still=True),
                      "\n".join(want))
    finally:
        terminal.close()
        if os.path.exists(world.hang_pid):
            os.remove(world.hang_pid)


def _zombie(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().split(") ")[-1].startswith("Z")
    except OSError:
        return True


def find_shell(given, program, what):
    """The shell's program: the one given (where CI installs it), else the one on PATH.
    Without it the test is skipped, except in CI, which installs every shell."""
    for candidate in (given, shutil.which(program)):
        if candidate and os.access(candidate, os.X_OK):
            return os.path.abspath(candidate)
    if os.environ.get("CI") == "true":
        print(f"FAILED: {what} is not installed, and CI installs it")
        sys.exit(1)
    harness.skip(f"{what} is not installed")
