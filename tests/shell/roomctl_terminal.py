"""Shared pieces of the nushell, elvish, xonsh and tcsh tests: roomctl's completion in a real
shell in tmux, typed into and read off the screen.

Each shell's test starts the shell with roomctl's script loaded one of the ways that
`roomctl completion SHELL --help` gives, in a sandbox whose working folder holds a rooms file
with awkward entries: a repeated name, a name holding a blank, and a description full of
terminal control characters. A case types keys, each once the shell has shown what came
before it, and waits for the whole screen it wants; a case that wants the screen unchanged
waits for roomctl to have answered first. Every wait is for a condition, with a deadline
generous enough for a busy machine and a sanitized roomctl.
"""

import argparse
import os
import shutil
import signal
import stat
import subprocess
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

# roomctl as the shells find it on PATH: the real one, noting each answered request.
ANSWERING = """#!/bin/sh
{roomctl} "$@"
status=$?
case "$1" in __complete*) echo answered >> "$ANSWERED";; esac
exit $status
"""

# A roomctl that never answers a request, first on PATH for the hanging cases; it notes its
# process id. Everything else, the script too, the real one answers.
HANGING = """#!/bin/sh
case "$1" in __complete*) echo $$ > "$HANG_PID"; exec sleep 60;; esac
exec {roomctl} "$@"
"""


def _script(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, stat.S_IRWXU)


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
    still: bool = False  # the screen stays as typed: wait for roomctl's answer before looking


def parse_args(loads):
    parser = argparse.ArgumentParser()
    parser.add_argument("--roomctl-dir", required=True, help="folder of the built roomctl")
    parser.add_argument("--load", required=True, choices=loads)
    parser.add_argument("--shell", default="", help="the shell's program, when not on PATH")
    return parser.parse_args()


class World:
    """The sandbox of one shell's test: HOME, the working folder with the rooms, a folder first
    on PATH with roomctl noting its answers, and a folder with the hanging roomctl."""

    def __init__(self, args):
        real = os.path.join(os.path.abspath(args.roomctl_dir), "roomctl")
        self.sandbox = harness.Sandbox(argparse.Namespace(wavecast_dir="", standin_dir=""))
        # The sandbox's log is left out of its snapshots, as a note of the test's own.
        self.answered = self.sandbox.log
        self.roomctl_dir = self.sandbox.path("bin")
        os.makedirs(self.roomctl_dir)
        _script(os.path.join(self.roomctl_dir, "roomctl"), ANSWERING.format(roomctl=real))
        for name, text in FILES.items():
            with open(os.path.join(self.sandbox.work, name), "w") as f:
                f.write(text)
        self.hang_dir = self.sandbox.path("hang")
        os.makedirs(self.hang_dir)
        _script(os.path.join(self.hang_dir, "roomctl"), HANGING.format(roomctl=real))
        self.hang_pid = self.sandbox.path("hang.pid")

    def env(self, hanging=False, **extra):
        env = self.sandbox.env(**extra)
        env["PATH"] = self.roomctl_dir + ":/usr/bin:/bin"
        env["ANSWERED"] = self.answered
        if hanging:
            env["PATH"] = self.hang_dir + ":" + env["PATH"]
            env["HANG_PID"] = self.hang_pid
        return env

    def write(self, relative, text):
        return self.sandbox.write(relative, text)

    def close(self):
        self.sandbox.close()


def wait_screen(terminal, want, deadline=harness.DEADLINE):
    """The screen once it is `want` (or one of a list of such) and stays so, or the last screen
    seen at the deadline."""
    wants = ["\n".join(w) for w in (want if isinstance(want[0], list) else [want])]
    end = time.monotonic() + deadline
    while True:
        screen = terminal.screen()
        if screen in wants:
            time.sleep(0.5)
            if terminal.screen() == screen:
                return screen
        if time.monotonic() > end:
            return screen
        time.sleep(0.05)


def type_text(terminal, text):
    """Types text at the end of the command line and waits until the line shows it, so that a
    key sent next is not read with it."""
    shown = terminal.lines()[-1].replace(CURSOR, "") + text + CURSOR
    terminal.text(text)
    try:
        harness.poll(lambda: terminal.lines()[-1:] == [shown], f"the line to show {text!r}")
    except TimeoutError as error:
        raise TimeoutError(f"{error}; the screen:\n{terminal.screen()}") from None


def enter(terminal, text):
    """Types a command on a fresh line and runs it, then waits for the next prompt."""
    type_text(terminal, text)
    terminal.keys("Enter")
    def ran():
        lines = terminal.lines()
        return lines[-1] == P + CURSOR and P + text in lines[:-1]
    harness.poll(ran, f"the prompt after {text!r}")


def answers(world):
    """How many requests roomctl has answered so far."""
    try:
        with open(world.answered) as f:
            return len(f.readlines())
    except FileNotFoundError:
        return 0


def type_keys(terminal, keys):
    """Sends a case's keys: a text once the line shows what came before it, a key such as Tab
    once the line shows the text, a ("screen", lines) step by waiting for that screen."""
    for key in keys:
        if isinstance(key, str):
            type_text(terminal, key)
        elif key[0] == "screen":
            want = "\n".join(key[1])
            try:
                harness.poll(lambda: terminal.screen() == want, "the screen between keys")
            except TimeoutError as error:
                raise TimeoutError(f"{error}; the screen:\n{terminal.screen()}\nwanted:\n{want}") \
                    from None
        else:
            terminal.keys(key[1])


def fresh_line(terminal, clear_keys):
    """An empty line on a clear screen. Each step of `clear_keys` is (keys, shown): keys sent
    only while the text `shown` is on the screen (None: always), until it is gone, so that an
    Escape is read before the next key and not with it."""
    def fresh():
        return terminal.lines() == [P + CURSOR]
    for attempt in range(3):
        for keys, shown in clear_keys:
            if shown is None:
                terminal.keys(*keys)
            elif shown in terminal.screen():
                terminal.keys(*keys)
                harness.poll(lambda: shown not in terminal.screen(), f"{shown!r} to go")
        try:
            harness.poll(fresh, "a fresh line", deadline=harness.DEADLINE if attempt == 2 else 5)
            return
        except TimeoutError:
            if attempt == 2:
                raise


def run_cases(world, terminal, cases, checker, clear_keys, run_line):
    """Each case on a fresh line; `run_line(text)` runs an edited line in the same shell,
    non-interactively, and returns what it printed."""
    for case in cases:
        fresh_line(terminal, clear_keys)
        answered = answers(world)
        type_keys(terminal, case.keys)
        if case.still:
            harness.poll(lambda: answers(world) > answered, f"roomctl to answer ({case.name})")
        screen = wait_screen(terminal, case.want)
        checker.check(case.name, screen, "\n".join(case.want))
        if case.runs is not None:
            checker.check(case.name + ": the edited line prints", run_line(case.runs[0]),
                          case.runs[1])


def check_session(world, terminal, checker, clear_keys, probe, printed):
    """After the cases, the line `probe` run in the same session prints `printed` (the working
    folder first): no Tab press changed the session's folder or variables."""
    fresh_line(terminal, clear_keys)
    type_keys(terminal, [probe, ("key", "Enter")])
    want = [P + probe, world.sandbox.work + printed, P + CURSOR]
    checker.check("session unchanged", wait_screen(terminal, want), "\n".join(want))


def line_runner(world, argv, **extra):
    """The `run_line` of run_cases: runs `argv + [text]` non-interactively in the working
    folder, with the world's environment and `extra`, and returns what it printed."""
    def run_line(text):
        return subprocess.run(argv + [text], env=world.env(**extra), cwd=world.sandbox.work,
                              capture_output=True, text=True).stdout
    return run_line


def run_suite(world, start, cases, clear_keys, run_line, probe, printed, interrupt, hang_want,
              env=None):
    """One shell's whole suite, each shell's setup done: the cases and check_session's
    `probe` in one session that `start(env)` opens (env: the world's), check_hang's program
    in another, and nothing written outside the shell's home. Closes the world and returns
    the process's exit status."""
    checker = harness.Checker()
    before = world.sandbox.snapshot()
    try:
        terminal = start(world.env() if env is None else env)
        try:
            run_cases(world, terminal, cases, checker, clear_keys, run_line)
            check_session(world, terminal, checker, clear_keys, probe, printed)
        finally:
            terminal.close()
        check_hang(world, start, checker, interrupt=interrupt, clear_keys=clear_keys,
                   want=hang_want)
        check_nothing_written(world, checker, before)
    finally:
        world.close()
    return checker.finish()


def check_nothing_written(world, checker, before):
    """No file of the sandbox outside the shell's home and the hang stand-in's notes changed
    since the snapshot `before`."""
    ignore = ("home/", "hang")
    after = world.sandbox.snapshot()
    checker.check("nothing is written",
                  {k: v for k, v in after.items() if not k.startswith(ignore)},
                  {k: v for k, v in before.items() if not k.startswith(ignore)})


def check_hang(world, start, checker, interrupt, clear_keys, want):
    """A roomctl that never answers (it would end by itself after 60 seconds): the shell's
    Ctrl-C (`interrupt`) or the script's own 10 seconds give the line back with nothing offered
    (the screen `want`), and the program is ended. The times are bounds that a busy machine
    cannot break: at least the 10 seconds, and well before the program's own end."""
    terminal = start(world.env(hanging=True))
    pid = None
    try:
        fresh_line(terminal, clear_keys)
        began = time.monotonic()
        type_keys(terminal, ["roomctl rooms join ", TAB])
        try:
            pid = harness.poll(lambda: _hang_pid(world), "the hanging program to start")
        except TimeoutError as error:
            raise TimeoutError(f"{error}; the screen:\n{terminal.screen()}") from None
        started = time.monotonic()
        harness.poll(lambda: _sleeping(pid), "the hanging program to wait")
        if interrupt:
            terminal.keys("C-c")
        try:
            harness.poll(lambda: not os.path.exists(f"/proc/{pid}") or _zombie(pid),
                         "the hanging program to end", deadline=50)
            ended = time.monotonic()
        except TimeoutError:
            ended = None
        # Nothing else ends it: the shells that Ctrl-C interrupts set no time limit of their own.
        by = "Ctrl-C" if interrupt else "the script"
        checker.check(f"hanging program: ended by {by}, well before its own 60 seconds",
                      ended is not None and ended - started < 45, True)
        if not interrupt and ended is not None:
            checker.check("hanging program: not ended before its 10 seconds",
                          ended - began >= 9.5, True)
        if ended is not None:
            print(f"hanging program ended after {ended - started:.1f} s")
        # `want` may be a list of screens, any of which shows nothing offered.
        wants = want if isinstance(want[0], list) else [want]
        screen = wait_screen(terminal, wants)
        checker.check("hanging program: nothing offered", screen,
                      screen if screen in ["\n".join(w) for w in wants] else "\n".join(wants[0]))
    finally:
        terminal.close()
        if pid is not None and _sleeping(pid):
            os.kill(pid, signal.SIGKILL)
        if os.path.exists(world.hang_pid):
            os.remove(world.hang_pid)


def _hang_pid(world):
    """The hanging program's process id, once it has written all of it."""
    try:
        with open(world.hang_pid) as f:
            text = f.read()
    except FileNotFoundError:
        return None
    return int(text) if text.endswith("\n") else None


def _sleeping(pid):
    """Whether the hanging program is running its long wait."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().startswith(b"sleep\0") and not _zombie(pid)
    except OSError:
        return False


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
