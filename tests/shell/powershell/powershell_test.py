"""wavecast's completion in a real PowerShell.

Two suites, each one PowerShell process in a sandbox of its own (fresh HOME, no profile, PATH
beginning with the program under test):

  tabexpansion  runs tabexpansion.ps1, which asks TabExpansion2 and compares every result field;
  keys          presses Tab in PSReadLine on a pseudo-terminal, in each Tab mode, and reads back
                the edited line and the listing shown.

Exit status 0 when every case held, 1 when one failed, 77 (skipped) when pwsh is missing.
"""

import argparse
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

SKIP = 77
DEADLINE = 20.0  # seconds a single wait may take before the case counts as failed
HERE = os.path.dirname(os.path.abspath(__file__))


def find_pwsh(tools_dir):
    found = shutil.which("pwsh")
    if found:
        return os.path.abspath(found)
    local = os.path.abspath(os.path.join(tools_dir, "pwsh"))
    if os.access(local, os.X_OK):
        return local
    print(f"SKIPPED: pwsh is neither on PATH nor in {tools_dir}")
    sys.exit(SKIP)


def sandbox_env(root):
    home = os.path.join(root, "home")
    os.makedirs(home)
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("XDG_", "PSModulePath", "POWERSHELL_", "STANDIN_", "WAVECAST_"))
           and k != "BASH_COMP_DEBUG_FILE"}
    env.update(HOME=home, POWERSHELL_TELEMETRY_OPTOUT="1", POWERSHELL_UPDATECHECK="Off",
               POWERSHELL_CLI_TELEMETRY_OPTOUT="1", DOTNET_CLI_TELEMETRY_OPTOUT="1",
               TERM="xterm", LANG="C.UTF-8")
    return env


def ps_quote(text):
    return "'" + text.replace("'", "''") + "'"


def run_tabexpansion(pwsh, args, root):
    work = os.path.join(root, "work")
    os.makedirs(work)
    command = [pwsh, "-NoProfile", "-NonInteractive", "-File",
               os.path.join(HERE, "tabexpansion.ps1"),
               "-ProgramDir", args.wavecast_dir, "-StandinDir", args.standin_dir, "-Work", work]
    return subprocess.run(command, env=sandbox_env(root), cwd=work, timeout=300).returncode


class Terminal:
    """PowerShell on a pseudo-terminal, answering its cursor-position queries."""

    def __init__(self, command, env, cwd):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.chdir(cwd)
                os.execve(command[0], command, env)
            finally:
                os._exit(127)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 200, 0, 0))
        self.output = b""

    def pump(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            return
        self.output += data
        # The line editor asks where the cursor is; a terminal would answer. Any position
        # within the window serves, since only the edited line and the listing are read.
        queries = data.count(b"\x1b[6n")
        if queries:
            os.write(self.fd, b"\x1b[5;1R" * queries)

    def send(self, keys):
        os.write(self.fd, keys.encode())

    def wait_for(self, condition, what):
        end = time.monotonic() + DEADLINE
        while not condition():
            if time.monotonic() > end:
                raise TimeoutError(f"gave up waiting for {what}")
            self.pump(0.05)

    def close(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)


CTRL_T = "\x14"  # bound below to "write the edited line to a file and clear it"
# Keys bound below to "bind Tab to this mode and say so". Keys rather than typed commands: a
# carriage return typed before the line editor has taken the terminal becomes a line feed.
MODE_KEYS = {"Complete": "\x02", "MenuComplete": "\x05", "TabCompleteNext": "\x07"}

TOP = [
    "completion  (Generate the autocompletion script for the specified shell)",
    "help        (Help about any command)",
    "version     (Print the version number of wavecast)",
]

# Tab binding, keys typed, the line expected after them, texts the screen must show and texts
# it must not show meanwhile; the stand-in's answer, or None for the built program's.
KEY_CASES = [
    ("Complete", "wavecast v\t", "wavecast version ", [], []),
    ("Complete", "wavecast \t\t", "wavecast ", TOP, ["marker.txt"]),
    ("Complete", "wavecast completion bash \t\t", "wavecast completion bash ", [], ["marker.txt"]),
    ("Complete", "wavecast version \t", "wavecast version ./marker.txt", [], []),
    ("MenuComplete", "wavecast h\t", "wavecast help ", [], []),
    ("MenuComplete", "wavecast completion \t\t", "wavecast completion fish ", [], []),
    ("MenuComplete", "wavecast completion bash \t", "wavecast completion bash ", [], ["marker.txt"]),
    ("TabCompleteNext", "wavecast \t", "wavecast completion", [], []),
    ("TabCompleteNext", "wavecast \t\t", "wavecast help", [], []),
    ("TabCompleteNext", "wavecast v\t", "wavecast version", [], []),
    ("TabCompleteNext", "wavecast completion bash \t", "wavecast completion bash ", [], ["marker.txt"]),
]
KEY_CASES = [case + (None,) for case in KEY_CASES] + [
    # The line editor inserts the prefix that the completion texts share, whatever the case.
    ("Complete", "wavecast \t", "wavecast lobby ", [], [],
     "lobby\t1); ni m; (1\nlobby\t1); ni m; (1\n:4\n"),
    ("Complete", "wavecast \t", "wavecast Lobby", [], ["("], "Lobby\tfirst\nlobby\tsecond\n:36\n"),
    ("Complete", "wavecast \t\t", "wavecast ", ["lobby  (first)", "hall   (x^[]2;TITLE^G^[[2J)"],
     ["\x1b]2;TITLE", "\x1b[2J"], "lobby\tfirst\nhall\tx\x1b]2;TITLE\x07\x1b[2J\n:4\n"),
    ("Complete", "wavecast ~\t", "wavecast '~' ", [], [], "~\n:4\n"),
    ("MenuComplete", "wavecast s\t", "wavecast 'star*' ", [], [], "star*\n:4\n"),
]


def run_keys(pwsh, args, root):
    failures = 0
    for standin in (False, True):
        cases = [case for case in KEY_CASES if (case[5] is not None) == standin]
        failures += run_key_cases(pwsh, args, os.path.join(root, f"standin-{standin}"), cases,
                                  standin)
    return 1 if failures else 0


def run_key_cases(pwsh, args, root, cases, standin):
    """Runs the cases in one PowerShell on a pseudo-terminal; the number that failed."""
    work = os.path.join(root, "work")
    os.makedirs(work)
    open(os.path.join(work, "marker.txt"), "w").close()
    line_file = os.path.join(root, "line")
    ack_file = os.path.join(root, "ack")
    answer_file = os.path.join(root, "answer")
    first = args.standin_dir if standin else args.wavecast_dir
    setup = "; ".join([
        'function prompt { "PS> " }',
        f"& {ps_quote(os.path.join(args.wavecast_dir, 'wavecast'))} completion powershell | "
        "Out-String | Invoke-Expression",
        f"$env:PATH = {ps_quote(first + os.pathsep)} + $env:PATH",
        f"$env:STANDIN_ANSWER = {ps_quote(answer_file)}",
        "Set-PSReadLineKeyHandler -Chord Ctrl+t -ScriptBlock { $l = $null; $c = $null; "
        "[Microsoft.PowerShell.PSConsoleReadLine]::GetBufferState([ref]$l, [ref]$c); "
        "[Microsoft.PowerShell.PSConsoleReadLine]::RevertLine(); "
        # Written aside and renamed, so that the file never shows half written.
        f"[IO.File]::WriteAllText({ps_quote(line_file + '.new')}, $l); "
        f"[IO.File]::Move({ps_quote(line_file + '.new')}, {ps_quote(line_file)}) }}",
    ] + [
        f"Set-PSReadLineKeyHandler -Chord Ctrl+{chr(ord(key) + 96)} -ScriptBlock {{ "
        f"Set-PSReadLineKeyHandler -Chord Tab -Function {mode}; "
        f"[IO.File]::WriteAllText({ps_quote(ack_file)}, '{mode}') }}"
        for mode, key in MODE_KEYS.items()
    ] + [
        f"[IO.File]::WriteAllText({ps_quote(ack_file)}, 'ready')",
    ])
    term = Terminal([pwsh, "-NoProfile", "-NoLogo", "-NoExit", "-Command", setup],
                    sandbox_env(root), work)
    failures = 0
    try:
        term.wait_for(lambda: os.path.exists(ack_file), "PowerShell to start")
        mode = None
        for want_mode, keys, want_line, shown, hidden, answer in cases:
            name = f"{want_mode}: {keys!r}" + (f" answered {answer!r}" if standin else "")
            if want_mode != mode:
                os.remove(ack_file)
                term.send(MODE_KEYS[want_mode])
                term.wait_for(lambda: os.path.exists(ack_file), f"the {want_mode} binding")
                mode = want_mode
            if standin:
                with open(answer_file, "w") as f:
                    f.write(answer)
            term.output = b""
            term.send(keys + CTRL_T)
            term.wait_for(lambda: os.path.exists(line_file), f"the line after {keys!r}")
            with open(line_file, encoding="utf-8") as f:
                line = f.read()
            os.remove(line_file)
            screen = term.output.decode("utf-8", "replace")
            problems = []
            if line != want_line:
                problems.append(f"line [{line}], want [{want_line}]")
            problems += [f"screen lacks [{text}]" for text in shown if text not in screen]
            problems += [f"screen shows [{text!r}]" for text in hidden if text in screen]
            if problems:
                failures += 1
                print(f"FAIL  {name}\n  " + "\n  ".join(problems) + f"\n  screen: {screen!r}")
            else:
                print(f"ok    {name}")
    except TimeoutError as error:
        print(f"FAIL  {error}\n  screen: {term.output.decode('utf-8', 'replace')!r}")
        failures += 1
    finally:
        term.close()
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--suite", required=True, choices=["tabexpansion", "keys"])
    parser.add_argument("--wavecast-dir", required=True, help="folder of the built wavecast")
    parser.add_argument("--standin-dir", required=True, help="folder of the stand-in wavecast")
    parser.add_argument("--tools-dir", required=True, help="folder of a locally installed pwsh")
    args = parser.parse_args()
    args.wavecast_dir = os.path.abspath(args.wavecast_dir)
    args.standin_dir = os.path.abspath(args.standin_dir)
    pwsh = find_pwsh(args.tools_dir)
    root = tempfile.mkdtemp(prefix="wavecast-pwsh-")
    try:
        if args.suite == "tabexpansion":
            return run_tabexpansion(pwsh, args, root)
        return run_keys(pwsh, args, root)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
