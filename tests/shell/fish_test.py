#!/usr/bin/env python3
"""The fish completion script in real fish.

--load source           wavecast completion fish | source, in config.fish
--load completions-dir  the script as ~/.config/fish/completions/wavecast.fish, autoloaded
--ask direct            fish's own `complete -C` for each command line
--ask tmux              an interactive fish in tmux: type, press Tab, read the screen
"""

import os
import shlex
import subprocess
import sys
import threading
from dataclasses import dataclass

import harness
from harness import CURSOR, LEFT, PROGRAM, TAB, Tmux

FILES = ["alpha.txt", "beta.yaml", "folder/", "gamma.json"]
TOP = ["completion\tGenerate the autocompletion script for the specified shell",
       "help\tHelp about any command", "version\tPrint the version number of wavecast"]


def logged(word):
    """A word as the stand-in's log gives it back: bash's %q form, read by the harness."""
    quoted = subprocess.run(["bash", "-c", 'printf %q "$1"', "_", word], check=True,
                            capture_output=True, text=True).stdout
    return shlex.split(quoted)[0]


@dataclass
class Direct:
    name: str
    line: str
    want: list
    answer: object = PROGRAM
    descriptions: bool = True
    want_args: list = None
    debug: str = None  # the debug file, "debug.log" or a FIFO "debug.fifo"
    state: bool = False  # the shell's variables and folder are compared before and after


DIRECT = [
    Direct("top level", "wavecast ", TOP),
    Direct("one match", "wavecast v", TOP[2:]),
    Direct("help topic", "wavecast help com", TOP[:1]),
    Direct("shells", "wavecast completion ",
           [f"{s}\tGenerate the autocompletion script for {s}" for s in ("bash", "fish", "powershell", "zsh")]),
    Direct("nothing after a shell, no file names", "wavecast completion bash ", []),
    Direct("unknown word, no file names", "wavecast x", []),
    Direct("file names after version", "wavecast version ", FILES),
    Direct("help flag forms", "wavecast -", ["-h\thelp for wavecast", "--help\thelp for wavecast"]),
    Direct("shell subcommand flags", "wavecast completion bash --",
           ["--help\thelp for bash", "--no-descriptions\tdisable completion descriptions"]),
    Direct("no descriptions", "wavecast ", ["completion", "help", "version"], descriptions=False),
    # The stand-in's answers.
    Direct("request for an empty word, active help off", "wavecast ", [], answer=":4\n",
           want_args=["__complete", ""]),
    Direct("request for a partial word", "wavecast completion b", [], answer=":4\n",
           want_args=["__complete", "completion", "b"]),
    Direct("request without descriptions", "wavecast ", [], answer=":4\n", descriptions=False,
           want_args=["__completeNoDesc", ""]),
    Direct("colon stays in the candidate", "wavecast key:v", ["key:value"], answer="key:value\n:4\n"),
    Direct("equals stays in the candidate", "wavecast opt=v", ["opt=value"], answer="opt=value\n:4\n"),
    Direct("flag part kept in front of values", "wavecast --opt=v", ["--opt=value"],
           answer="value\n:4\n", want_args=["__complete", "--opt=v"]),
    # Two entries, so that fish cannot complete fully and add a blank.
    Direct("no space", "wavecast v", ["version", "version."], answer="version\n:2\n"),
    Direct("no space after a slash needs no trick", "wavecast d", ["dir/"], answer="dir/\n:2\n"),
    Direct("extension filter means all file names", "wavecast ", FILES, answer="yaml\n:8\n"),
    Direct("directory filter means all file names", "wavecast ", FILES, answer=":16\n"),
    Direct("sorted without keep order", "wavecast ", ["alpha", "mid", "zeta"],
           answer="zeta\nalpha\nmid\n:4\n"),
    Direct("keep order", "wavecast ", ["zeta", "alpha", "mid"], answer="zeta\nalpha\nmid\n:36\n"),
    # An error leaves fish to its file names; the program's candidates are not offered.
    Direct("error offers no candidates", "wavecast al", ["alpha.txt"], answer="alpha\nalso\n:1\n"),
    Direct("extra empty lines after the directive", "wavecast ", ["alpha"], answer="alpha\n:4\n\n \n"),
    # Without a directive line the last candidate is read as one, an unreadable one counting 0.
    Direct("missing directive line", "wavecast ", ["alpha"], answer="alpha\nbeta\n"),
    Direct("failed request falls back to file names", "wavecast ", FILES, answer=None),
    Direct("debug file", "wavecast ", [], answer=":4\n", debug="debug.log"),
    # A FIFO would block the Tab press: a debug file that is not a regular file gets no line.
    Direct("a FIFO as debug file", "wavecast ", ["alpha"], answer="alpha\n:4\n", debug="debug.fifo"),
    # Each token reaches the program with its quotes removed and nothing expanded or run.
    Direct("substitutions in any quoting are sent, not run",
           "wavecast (touch m) '(touch m)' \"(touch m)\" \"$(touch m)\" 'x; touch m' \"y; touch m\" ",
           [], answer=":4\n", want_args=["__complete", "(touch m)", "(touch m)", "(touch m)",
                                          "$(touch m)", "x; touch m", "y; touch m", ""]),
    Direct("a quoted word is one word", "wavecast 'a b' c ", [], answer=":4\n",
           want_args=["__complete", "a b", "c", ""]),
    Direct("nothing is expanded", "wavecast $HOME ~/x ", [], answer=":4\n",
           want_args=["__complete", "$HOME", "~/x", ""]),
    Direct("the token at the cursor is unescaped", "wavecast \"x y", ["x yz"],
           answer="x yz\nx\n:4\n", want_args=["__complete", "x y"]),
    Direct("a substitution at the cursor is sent, not run", "wavecast '(touch m)", [],
           answer=":4\n", want_args=["__complete", "(touch m)"]),
    # A quoted line break stays inside its word, also in the word at the cursor.
    Direct("a quoted line break stays in its word", "wavecast 'a\nb' c ", [], answer=":4\n",
           want_args=["__complete", logged("a\nb"), "c", ""]),
    Direct("a quoted line break in the word at the cursor", "wavecast \"x\ny", [],
           answer=":4\n", want_args=["__complete", logged("x\ny")]),
    Direct("an open quote at the cursor is an empty word", "wavecast a '", ["b"], answer="b\n:4\n",
           want_args=["__complete", "a", ""]),
    Direct("a Tab leaves variables and folder as they were", "wavecast x ~ ", [], answer=":4\n",
           state=True),
    # Candidates are data: offered as sent.
    # fish itself lists a repeated name once; the script must count it once too.
    Direct("no space, a repeated name", "wavecast v", ["version", "version."],
           answer="version\nversion\tagain\n:2\n"),
    Direct("a repeated name is offered once, with its first description", "wavecast ",
           ["hall", "lobby\tfirst"], answer="lobby\tfirst\nhall\nlobby\tsecond\nhall\tthird\n:4\n"),
    Direct("control characters in a description are shown in caret form", "wavecast ",
           ["a\tx^[]2;T^G^[[2J y\\u0085z^?", "b\tfine"],
           answer="a\tx\x1b]2;T\x07\x1b[2J y\u0085z\x7f\nb\tfine\n:4\n"),
    Direct("candidates with shell syntax", "wavecast ",
           ["(x)", "a$(touch m)", "b`touch m`", "d;e", "f g", "h'i\"j", "k%l"],
           answer="a$(touch m)\nb`touch m`\n(x)\nd;e\nf g\nh'i\"j\nk%l\n:4\n"),
]




TMUX = [
    Tmux("top level lists names and descriptions", ["wavecast ", TAB], [
        "$ wavecast " + CURSOR,
        "completion  (Generate the autocompletion script for the specified shell)",
        "help                                            (Help about any command)",
        "version                           (Print the version number of wavecast)"]),
    Tmux("one match is inserted with a blank", ["wavecast v", TAB], ["$ wavecast version " + CURSOR]),
    Tmux("help topic is inserted", ["wavecast help com", TAB], ["$ wavecast help completion " + CURSOR]),
    Tmux("nothing after a shell", ["wavecast completion bash ", TAB],
         ["$ wavecast completion bash " + CURSOR]),
    Tmux("unknown word", ["wavecast x", TAB], ["$ wavecast x" + CURSOR]),
    Tmux("file names after version", ["wavecast version ", TAB],
         ["$ wavecast version " + CURSOR, "alpha.txt  beta.yaml  folder/  gamma.json"]),
    Tmux("cursor in the middle", ["wavecast ve completion"] + [LEFT] * 11 + [TAB],
         ["$ wavecast version " + CURSOR + "completion"]),
    Tmux("no descriptions", ["wavecast ", TAB],
         ["$ wavecast " + CURSOR, "completion  help  version"], descriptions=False),
    # The stand-in's answers.
    Tmux("colon candidate inserted whole", ["wavecast k", TAB], ["$ wavecast key:value " + CURSOR],
         answer="key:value\n:4\n"),
    Tmux("equals candidate inserted whole", ["wavecast o", TAB], ["$ wavecast opt=value " + CURSOR],
         answer="opt=value\n:4\n"),
    Tmux("no space: both entries offered, no blank", ["wavecast v", TAB],
         ["$ wavecast version" + CURSOR, "version  version."], answer="version\n:2\n"),
    Tmux("keep order", ["wavecast ", TAB], ["$ wavecast " + CURSOR, "zeta  alpha  mid"],
         answer="zeta\nalpha\nmid\n:36\n"),
    Tmux("sorted without keep order", ["wavecast ", TAB], ["$ wavecast " + CURSOR, "alpha  mid  zeta"],
         answer="zeta\nalpha\nmid\n:4\n"),
    Tmux("failed request falls back to file names", ["wavecast ", TAB],
         ["$ wavecast " + CURSOR, "alpha.txt  beta.yaml  folder/  gamma.json"], answer=None),
    Tmux("typed substitutions are sent, not run", ["wavecast (touch m) '(touch m)' ", TAB],
         ["$ wavecast (touch m) '(touch m)' " + CURSOR], answer=":4\n",
         want_args=[["__complete", "(touch m)", "(touch m)", ""]]),
    harness.INSERTED_QUOTED,
    Tmux("a quoted line break stays in its word", ["wavecast 'a", ("key", "Enter"), "b' ", TAB],
         ["$ wavecast 'a", "  b' " + CURSOR], answer=":4\n",
         want_args=[["__complete", logged("a\nb"), ""]]),
    Tmux("no space, a repeated name: no blank", ["wavecast v", TAB],
         ["$ wavecast version" + CURSOR, "version  version."], answer="version\nversion\n:2\n"),
    Tmux("a repeated name is listed once, with its first description", ["wavecast ", TAB],
         ["$ wavecast " + CURSOR, "hall  lobby  (first)"],
         answer="lobby\tfirst\nhall\nlobby\tsecond\n:4\n"),
    Tmux("control characters in a description are shown in caret form", ["wavecast ", TAB],
         ["$ wavecast " + CURSOR, "a  (x^[]2;T^G^[[2J)  b  (y)"],
         answer="a\tx\x1b]2;T\x07\x1b[2J\nb\ty\n:4\n"),
]

# What a run of fish writes by itself, not the script.
OWN_FILES = ("home/.config/", "home/.local/share/fish/", "fish.")


def write_config(sandbox, load, descriptions, standin):
    script = sandbox.script("fish", descriptions)
    completions = os.path.join(sandbox.home, ".config/fish/completions/wavecast.fish")
    lines = ["function fish_prompt; printf '$ '; end", "function fish_greeting; end",
             "set -g fish_autosuggestion_enabled 0",
             "set -g __marks 0",
             "function __mark; set __marks (math $__marks + 1); printf '\\e]2;mark-%s\\a' $__marks; end",
             "bind -k f12 __mark",
             # The harness clears the line with Ctrl-U: here also a line of several rows.
             "bind \\cu 'commandline \"\"'"]
    if load == "source":
        program = shlex.quote(sandbox.wavecast) if standin else "wavecast"
        flag = "" if descriptions else " --no-descriptions"
        lines.append(f"{program} completion fish{flag} | source")
        if os.path.exists(completions):
            os.remove(completions)
    else:
        sandbox.write(os.path.relpath(completions, sandbox.root), script)
    sandbox.write("home/.config/fish/config.fish", "\n".join(lines) + "\n")


class FifoReader:
    """A reader that keeps a FIFO open over and over, so that a writer never blocks, and
    collects what it reads until stopped."""

    def __init__(self, path):
        self.path, self.data, self.stopping = path, b"", False
        os.mkfifo(path)
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while not self.stopping:
            with open(self.path, "rb") as f:
                self.data += f.read()

    def stop(self):
        """What was read; a writer that opens and closes at once lets a waiting open return."""
        self.stopping = True
        while self.thread.is_alive():
            try:
                os.close(os.open(self.path, os.O_WRONLY | os.O_NONBLOCK))
            except OSError:
                pass
            self.thread.join(0.05)
        return self.data


# The script's own globals, which a completion may leave set.
SCRIPT_GLOBALS = ("__wavecast_comp_results", "__wavecast_perform_completion_once_result")


def run_direct(sandbox, load, checker):
    before = sandbox.snapshot()
    fifo = FifoReader(sandbox.path("debug.fifo"))
    for descriptions in (True, False):
        for standin in (False, True):
            cases = [(i, c) for i, c in enumerate(DIRECT)
                     if c.descriptions == descriptions and (c.answer != PROGRAM) == standin]
            if not cases:
                continue
            write_config(sandbox, load, descriptions, standin)
            body = []
            for i, case in cases:
                answer = sandbox.path(f"fish.answer.{i}")
                if isinstance(case.answer, str):
                    with open(answer, "w") as f:
                        f.write(case.answer)
                body.append(f"set -gx STANDIN_ANSWER {shlex.quote(answer)}")
                body.append(f"set -gx STANDIN_LOG {shlex.quote(sandbox.path(f'fish.log.{i}'))}")
                debug = shlex.quote(sandbox.path(case.debug)) if case.debug else "''"
                body.append(f"set -gx BASH_COMP_DEBUG_FILE {debug}")
                state = shlex.quote(sandbox.path(f"fish.state.{i}"))
                if case.state:
                    body.append(f"set -L > {state}.before")
                body.append(f"echo '=== {i}'")
                body.append(f"complete -C {shlex.quote(case.line)}")
                if case.state:
                    body.append(f"set -L > {state}.after")
            env = sandbox.env(standin)
            run = subprocess.run(["fish", "-c", "\n".join(body)], env=env, cwd=sandbox.work,
                                 capture_output=True, text=True, timeout=harness.DEADLINE * 4)
            checker.check(f"fish ran cleanly (descriptions {descriptions})",
                          (run.returncode, run.stderr), (0, ""))
            got, current = {}, None
            # Lines end at a line feed only: a description may hold other line breaks.
            for line in run.stdout.split("\n")[:-1]:
                if line.startswith("=== "):
                    current = int(line[4:])
                    got[current] = []
                elif current is not None:
                    got[current].append(line)
            for i, case in cases:
                name = f"{case.name} [{case.line!r}]"
                checker.check(name, got.get(i), case.want)
                if case.want_args is not None:
                    calls = sandbox.take_log(sandbox.path(f"fish.log.{i}"))
                    checker.check(name + ": one request, active help off", calls,
                                  [(case.want_args, {"WAVECAST_ACTIVE_HELP": "0",
                                                     "BASH_COMP_DEBUG_FILE": ""})])
                if case.state:
                    states = []
                    for when in ("before", "after"):
                        with open(sandbox.path(f"fish.state.{i}.{when}")) as f:
                            states.append([v for v in f.read().splitlines()
                                           if not v.startswith(SCRIPT_GLOBALS)])
                    checker.check(name + ": state", states[1], states[0])
    checker.check("a FIFO as debug file gets no line", fifo.stop(), b"")
    after = {k: v for k, v in sandbox.snapshot().items() if not k.startswith(OWN_FILES)}
    before = {k: v for k, v in before.items() if not k.startswith(OWN_FILES)}
    debug = after.pop("debug.log", 0)
    after.pop("debug.fifo")
    checker.check("debug file fills when asked for", debug > 0, True)
    checker.check("nothing else is written", after, before)


def main():
    args = harness.parse_args(["source", "completions-dir"])
    harness.require("fish", *(["tmux"] if args.ask == "tmux" else []))
    sandbox = harness.Sandbox(args)
    checker = harness.Checker()
    try:
        if args.ask == "direct":
            run_direct(sandbox, args.load, checker)
        else:
            def start(descriptions, standin, width):
                write_config(sandbox, args.load, descriptions, standin)
                return harness.Terminal(sandbox, ["fish", "-i"], sandbox.env(standin), width=width)

            harness.run_terminal_cases(sandbox, TMUX, start, checker, ignore=OWN_FILES)
    finally:
        sandbox.close()
    return checker.finish()


if __name__ == "__main__":
    sys.exit(main())
