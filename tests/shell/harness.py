"""Shared pieces of the real-shell tests.

Each test starts a shell in a sandbox of its own (a fresh HOME, no start-up files of the user,
PATH beginning with the program under test, a working folder with a few files and folders),
asks it for completions, and compares what it gets with what it should get. A test exits 0
when every case held, 1 when one failed, and 77 (reported by CTest as skipped) when the shell
or a package it needs is missing.

Two kinds of program answer: the built wavecast, and the stand-in (standin/wavecast), whose
answer is whatever the test writes to the sandbox's answer file.
"""

import argparse
from dataclasses import dataclass
import difflib
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
DEADLINE = 30.0  # seconds any single wait may take before the case counts as failed: generous,
# as a busy machine or a sanitized program may be slow, and only a failing case waits it out

# The files of the working folder, so that a file-name fall-back shows.
WORK_FILES = ["alpha.txt", "beta.yaml", "gamma.json", "folder/deep.txt", "folder/inner/x"]


def parse_args(load_methods):
    parser = argparse.ArgumentParser()
    parser.add_argument("--wavecast-dir", required=True, help="folder of the built wavecast")
    parser.add_argument("--standin-dir", required=True, help="folder of the stand-in wavecast")
    parser.add_argument("--load", required=True, choices=load_methods)
    parser.add_argument("--ask", required=True, choices=["direct", "tmux"])
    return parser.parse_args()


def skip(reason):
    print(f"SKIPPED: {reason}")
    sys.exit(SKIP)


def require(*programs):
    for program in programs:
        if shutil.which(program) is None:
            skip(f"{program} is not installed")


def poll(condition, what, deadline=DEADLINE):
    """Calls condition until it returns a true value or the deadline passes."""
    end = time.monotonic() + deadline
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > end:
            raise TimeoutError(f"gave up waiting for {what}")
        time.sleep(0.02)


class Sandbox:
    """A temporary world for one shell: HOME, working folder, answer file and stand-in log."""

    def __init__(self, args):
        self.args = args
        self.root = tempfile.mkdtemp(prefix="wavecast-shell-")
        self.home = os.path.join(self.root, "home")
        self.work = os.path.join(self.root, "work")
        self.answer = os.path.join(self.root, "answer")
        self.log = os.path.join(self.root, "standin.log")
        os.makedirs(self.home)
        for name in WORK_FILES:
            path = os.path.join(self.work, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            open(path, "w").close()
        self.wavecast = os.path.join(args.wavecast_dir, "wavecast")
        self.terminals = 0

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def env(self, standin=False, **extra):
        """The whole environment of a shell: nothing inherited from the test's caller."""
        first = self.args.standin_dir if standin else self.args.wavecast_dir
        env = {
            "HOME": self.home,
            "PATH": f"{first}:/usr/bin:/bin",
            "LC_ALL": "C.UTF-8",
            "TERM": "screen",
            "STANDIN_ANSWER": self.answer,
            "STANDIN_LOG": self.log,
        }
        env.update(extra)
        return env

    def script(self, shell, descriptions=True):
        """The completion script as the built program prints it."""
        argv = [self.wavecast, "completion", shell] + ([] if descriptions else ["--no-descriptions"])
        return subprocess.run(argv, check=True, capture_output=True, text=True).stdout

    def write(self, relative, text):
        path = self.path(relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        return path

    def set_answer(self, text):
        """The stand-in's next answer; None makes the request fail without output."""
        if text is None:
            if os.path.exists(self.answer):
                os.remove(self.answer)
        else:
            with open(self.answer, "w") as f:
                f.write(text)

    def take_log(self, path=None):
        """The stand-in calls logged since the last take (in `path`, default the sandbox's
        log): one list of arguments per call, with the environment it saw as a dict."""
        path = path or self.log
        if not os.path.exists(path):
            return []
        with open(path) as f:
            lines = f.read().splitlines()
        os.remove(path)
        calls, args, env = [], [], {}
        for line in lines:
            kind, _, value = line.partition(" ")
            if kind == "arg":
                args.append(shlex.split(value)[0])
            elif kind == "env":
                name, _, val = value.partition("=")
                env[name] = shlex.split(val)[0]
            elif kind == "end":
                calls.append((args, env))
                args, env = [], {}
        return calls

    def requests(self, path=None):
        """The arguments of each stand-in call logged since the last take."""
        return [args for args, _ in self.take_log(path)]

    def expand(self, value):
        """A case's expected words with "{HOME}" standing for the sandbox's HOME."""
        if isinstance(value, str):
            return value.replace("{HOME}", self.home)
        return [self.expand(v) for v in value]

    def snapshot(self):
        """Every file under the sandbox with its size, to prove that nothing was written."""
        found = {}
        for folder, _, files in os.walk(self.root):
            for name in files:
                path = os.path.join(folder, name)
                if path != self.log and not name.startswith("tmux"):
                    found[os.path.relpath(path, self.root)] = os.path.getsize(path)
        return found

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


class Checker:
    """Collects every mismatch, so that one run shows all that is wrong."""

    def __init__(self):
        self.failures = 0
        self.passes = 0

    def check(self, name, got, want):
        if got == want:
            self.passes += 1
            return True
        self.failures += 1
        print(f"FAIL {name}")
        if isinstance(got, str) and isinstance(want, str):
            for line in difflib.unified_diff(want.splitlines(), got.splitlines(), "want", "got",
                                             lineterm=""):
                print("    " + line)
        else:
            print(f"    want: {want!r}\n    got:  {got!r}")
        return False

    def finish(self):
        print(f"{self.passes} checks passed, {self.failures} failed")
        return 1 if self.failures else 0


CURSOR = "█"


class Terminal:
    """One interactive shell in a tmux server of its own.

    The shell's start-up file must bind the key F12 to a function that sets the terminal
    title to "mark-N", counting N from 1: the title changes only after everything typed before
    the key has been handled, without touching the screen or a completion list on it.
    """

    def __init__(self, sandbox, argv, env, width=100, height=40, prompt="$"):
        self.sandbox = sandbox
        self.shell = argv[0]
        # Numbered per sandbox: counting the sandbox's files would reuse a name once a file
        # such as the stand-in's log has been taken away.
        sandbox.terminals += 1
        self.socket = sandbox.path(f"tmux-{sandbox.terminals}.sock")
        self.marks = 0
        self.prompt = prompt
        command = ["env", "-i"] + [f"{k}={v}" for k, v in env.items()] + argv
        self.tmux("new-session", "-d", "-x", str(width), "-y", str(height), "-c", sandbox.work,
                  "--", *command)
        self.tmux("set-option", "-g", "remain-on-exit", "on")
        try:
            poll(lambda: self.lines() == [prompt + " " + CURSOR], "the first prompt")
        except TimeoutError as error:
            # What the shell showed instead is the only clue to why it never got there; the
            # server goes, as no caller holds this terminal to close it.
            screen = "\n".join(self.lines())
            self.close()
            raise TimeoutError(f"{error}; the screen:\n{screen}") from None

    def tmux(self, *args):
        result = subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", *args],
                                capture_output=True, text=True,
                                env={"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"})
        if result.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(args)}: {result.stderr.strip()}")
        return result.stdout

    def text(self, text):
        self.tmux("send-keys", "-l", text)

    def keys(self, *keys):
        self.tmux("send-keys", *keys)

    def mark(self):
        """Waits until the shell has handled every key sent so far."""
        self.marks += 1
        self.keys("F12")
        want = f"mark-{self.marks}"
        poll(lambda: self.tmux("display-message", "-p", "#{pane_title}").strip() == want,
             "the shell to handle the keys sent")

    def lines(self):
        """The screen without trailing blanks and empty lines, a block inserted at the cursor."""
        x, y = (int(v) for v in self.tmux("display-message", "-p",
                                          "#{cursor_x} #{cursor_y}").split())
        rows = self.tmux("capture-pane", "-p").split("\n")
        while len(rows) <= y:
            rows.append("")
        row = rows[y].ljust(x)
        rows[y] = row[:x] + CURSOR + row[x:]
        rows = [r.rstrip() for r in rows]
        while rows and not rows[-1]:
            rows.pop()
        return rows

    def screen(self):
        return "\n".join(self.lines())

    def reset(self):
        """An empty command line at the top of a clear screen."""
        self.keys("C-e", "C-u", "C-l")
        self.mark()
        want = [self.prompt + " " + CURSOR]
        poll(lambda: self.lines() == want, "a clear screen")

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True)


def words_and_cursor(line):
    """Splits a case's command line at its cursor mark "|" (default: the end)."""
    if "|" in line:
        point = line.index("|")
        return line.replace("|", "", 1), point
    return line, len(line)


PROGRAM = "program"  # a case's answer comes from the built wavecast, not the stand-in


@dataclass
class Tmux:
    """A case typed into a shell in a terminal: the keys, then the whole screen wanted."""
    name: str
    keys: list
    want: list  # screen lines, the cursor drawn as a block
    answer: object = PROGRAM
    descriptions: bool = True
    width: int = 100
    want_args: list = None  # the stand-in's arguments per call, "{HOME}" for the sandbox's HOME
    runs_as: list = None  # the program's arguments when the edited line is run by the shell


TAB = ("key", "Tab")
LEFT = ("key", "Left")


# Terminal cases that several shells share, each a stand-in's answer.
# bash and zsh: typed substitutions are sent as typed, never run; ~ and $HOME are expanded.
TYPED_WORDS_EXPANDED = [
    Tmux("typed substitutions are sent, not run", ["wavecast $(touch m) `touch m` ", TAB],
         ["$ wavecast $(touch m) `touch m` " + CURSOR], answer=":4\n",
         want_args=[["__complete", "$(touch m)", "`touch m`", ""]]),
    Tmux("~ and $HOME are sent expanded", ["wavecast ~/a $HOME ", TAB],
         ["$ wavecast ~/a $HOME " + CURSOR], answer=":4\n",
         want_args=[["__complete", "{HOME}/a", "{HOME}", ""]]),
]
# bash, zsh and fish: a candidate holding shell syntax is inserted in the shell's quoting (the
# same backslash form in all three), and the line then runs with it as one word.
INSERTED_QUOTED = Tmux("a candidate is inserted quoted and runs as one word", ["wavecast f", TAB],
                       ["$ wavecast f\\ g\\$\\(touch\\ m\\) " + CURSOR],
                       answer="f g$(touch m)\n:4\n", runs_as=["f g$(touch m)"])


def type_keys(terminal, keys):
    """Sends a case's keys: texts typed literally, and key names such as TAB."""
    for key in keys:
        if isinstance(key, tuple):
            terminal.keys(key[1])
        else:
            terminal.text(key)


def run_terminal_cases(sandbox, cases, start, checker, ignore=()):
    """Runs each case in an interactive shell: a clear line, the case's keys, then the screen
    compared whole. Cases that need the same shell share one; `start(descriptions, standin,
    width)` starts it. Without a debug file nothing may be written but the paths in `ignore`."""
    before = sandbox.snapshot()
    groups = {}
    for case in cases:
        groups.setdefault((case.descriptions, case.answer != PROGRAM, case.width), []).append(case)
    for (descriptions, standin, width), group in groups.items():
        terminal = start(descriptions, standin, width)
        try:
            for case in group:
                if standin:
                    sandbox.set_answer(case.answer)
                terminal.reset()
                sandbox.take_log()
                type_keys(terminal, case.keys)
                terminal.mark()
                checker.check(case.name, terminal.screen(), "\n".join(case.want))
                if case.want_args is not None:
                    checker.check(case.name + ": request", sandbox.requests(),
                                  sandbox.expand(case.want_args))
                if case.runs_as is not None:
                    # The edited line, run by the same shell on its own, with the stand-in.
                    line = terminal.lines()[-1]
                    line = line[len(terminal.prompt) + 1:].replace(CURSOR, "")
                    sandbox.take_log()
                    subprocess.run([terminal.shell, "-c", line], env=sandbox.env(True),
                                   cwd=sandbox.work, capture_output=True, timeout=DEADLINE)
                    checker.check(case.name + ": the edited line runs as", sandbox.requests(),
                                  [case.runs_as])
        finally:
            terminal.close()
    ignore = tuple(ignore) + ("answer",)
    after = {k: v for k, v in sandbox.snapshot().items() if not k.startswith(ignore)}
    before = {k: v for k, v in before.items() if not k.startswith(ignore)}
    checker.check("nothing is written without a debug file", after, before)


ENTER = ("key", "Enter")
# Keys that the bash and zsh tests bind to shell functions, which readline or zle runs between
# the keys typed: SETUP makes a folder stack A C B, in A (NAMED_FILES' stack/), and notes the
# session's state; AFTER appends " # state kept" to the line when the state is the same (else
# " # state changed", after showing what changed), then goes back to the working folder.
SETUP, AFTER = ("key", "F10"), ("key", "F9")

# Files and folders outside the working folder (whose listings the other cases show), for the
# cases on file and folder names: names with blanks, a folder whose name reads as an arithmetic
# expansion with a command in it, home files for ~/ paths, and a folder stack's folders, in the
# first of which sit folders named like the words pushd reads (+1, -, -1, -x). Paths are
# relative to the sandbox's root; a final "/" makes a folder.
NAMED_FILES = [
    "home/notes.txt", "home/my notes.txt", "home/skip.bin", "home/docs/",
    "files/my notes.txt", "files/plain.txt", "files/skip.bin", "files/sub dir/",
    "files/hostile/$((a[$(touch m11)]))/in/",
    "stack/A/+1/plus/", "stack/A/-/dash/", "stack/A/-1/minus/", "stack/A/-x/lead/",
    "stack/A/sub/inner/", "stack/B/", "stack/C/",
]


def add_named_files(sandbox):
    for name in NAMED_FILES:
        path = sandbox.path(name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if not name.endswith("/"):
            open(path, "w").close()


def check_fifo_debug_file(sandbox, start, checker):
    """With BASH_COMP_DEBUG_FILE naming a FIFO that nobody reads, Tab completes as without one:
    the script skips a debug file that is not a regular file. `start(env)` starts the shell with
    the stand-in and `env` added to its environment."""
    fifo = sandbox.path("debug.fifo")
    os.mkfifo(fifo)
    sandbox.set_answer("version\n:4\n")
    terminal = start({"BASH_COMP_DEBUG_FILE": fifo})
    try:
        terminal.reset()
        type_keys(terminal, ["wavecast v", TAB])
        try:
            terminal.mark()
            got = terminal.screen()
        except TimeoutError:
            got = "(Tab did not return)"
        checker.check("a FIFO as the debug file is skipped", got,
                      terminal.prompt + " wavecast version " + CURSOR)
    finally:
        terminal.close()
        os.remove(fifo)
