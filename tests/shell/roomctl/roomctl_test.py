#!/usr/bin/env python3
"""roomctl's completion in real bash, zsh, fish and PowerShell.

Where wavecast's own tests prove each script against a stand-in answer, these prove that a
program's own completion sources reach the user: every directive that roomctl's answers carry
does in each shell what that shell's script makes of it. bash, zsh and fish are typed into in
tmux and their screens compared whole; PowerShell runs roomctl.ps1, which asks TabExpansion2.

--shell bash|zsh|fish|powershell  the shell, which loads `roomctl completion SHELL` as its help
                                  says
--roomctl-dir DIR                 the folder of the built roomctl
--tools-dir DIR                   where CI installs pwsh when it is not on PATH
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import harness  # noqa: E402
from harness import CURSOR, TAB, Tmux  # noqa: E402

BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"

# The working folder, beside the harness's files (alpha.txt, beta.yaml, gamma.json, folder/).
ROOMS = "lobby\tWhere everyone starts\ndev\tBuilders' corner\n\nquiet\n"
FILES = {"rooms.txt": ROOMS, "other.txt": "ops\tOn call\n", "cert.pem": "", "cert.crt": "",
         "notes.md": "",
         # Rooms files as data may hold them: a name twice, control characters.
         "folder/twice.txt": "lobby\tfirst floor A\nlobby\tfirst floor B\n",
         "folder/control.txt": "lobby\tx\x1b[2Jy\u009b1m\ndev\tok\n"}

P = "$ "  # the prompt of every shell here


def line(text):
    """The command line with the cursor at its end."""
    return P + text + CURSOR


# What each shell shows. The names say what is proven; the screens are whole.
# The same in every shell: a unique match, with or without its blank, also after "=".
# (fish would add no blank after a final "/" of its own accord.)
COMMON = [
    Tmux("one room inserted with a blank", ["roomctl rooms join lo", TAB],
         [line("roomctl rooms join lobby ")]),
    Tmux("origin: no blank after the scheme", ["roomctl serve --origin https", TAB],
         [line("roomctl serve --origin https://")]),
    Tmux("log level after =", ["roomctl serve --log-level=d", TAB],
         [line("roomctl serve --log-level=debug ")]),
]
# zsh and fish keep the word whole at a ":"; bash completes only what follows it.
WHOLE_WORD_EVENTS = [
    Tmux("events with a colon", ["roomctl send lobby chat:", TAB],
         [line("roomctl send lobby chat:"), "chat:message  chat:typing"]),
]

BASH = COMMON + [
    Tmux("rooms in file order with descriptions", ["roomctl rooms join ", TAB, TAB],
         [P + "roomctl rooms join",
          "lobby  (Where everyone starts)  dev    (Builders' corner)       quiet",
          line("roomctl rooms join ")]),
    Tmux("rooms of the file given before the word", ["roomctl -f other.txt rooms join ", TAB],
         [line("roomctl -f other.txt rooms join ops ")]),
    Tmux("rooms file: only .txt names and folders",
         ["roomctl --rooms-file ", TAB, TAB],
         [P + "roomctl --rooms-file", "alpha.txt  folder/    other.txt  rooms.txt",
          line("roomctl --rooms-file ")]),
    Tmux("certificate: .pem and .crt names and folders", ["roomctl serve --tls-cert ", TAB, TAB],
         [P + "roomctl serve --tls-cert", "cert.crt  cert.pem  folder/",
          line("roomctl serve --tls-cert ")]),
    Tmux("static folder: folders only", ["roomctl serve --static-dir ", TAB],
         [line("roomctl serve --static-dir folder/")]),
    Tmux("log levels in their order", ["roomctl serve --log-level ", TAB, TAB],
         [P + "roomctl serve --log-level", "error  warn   info   debug  trace",
          line("roomctl serve --log-level ")]),
    Tmux("events with a colon", ["roomctl send lobby chat:", TAB, TAB],
         [P + "roomctl send lobby chat:", "message  typing", line("roomctl send lobby chat:")]),
    Tmux("event completed after the colon", ["roomctl send lobby chat:t", TAB],
         [line("roomctl send lobby chat:typing ")]),
    Tmux("active help: no rooms file", ["roomctl -f none.txt rooms join ", TAB],
         [P + "roomctl -f none.txt rooms join", "no rooms file: none.txt", "",
          line("roomctl -f none.txt rooms join ")]),
    Tmux("active help: the message", ["roomctl send lobby chat:message ", TAB],
         [P + "roomctl send lobby chat:message", "the rest of the line is the message", "",
          line("roomctl send lobby chat:message ")]),
    # The error directive offers nothing of its own; bash's default then lists file names.
    Tmux("unreadable rooms file: bash's file names", ["roomctl -f folder rooms join ", TAB, TAB],
         [P + "roomctl -f folder rooms join",
          "alpha.txt   cert.crt    folder/     notes.md    rooms.txt",
          "beta.yaml   cert.pem    gamma.json  other.txt",
          line("roomctl -f folder rooms join ")]),
    Tmux("no completer: file names", ["roomctl send --as ", TAB, TAB],
         [P + "roomctl send --as",
          "alpha.txt   cert.crt    folder/     notes.md    rooms.txt",
          "beta.yaml   cert.pem    gamma.json  other.txt",
          line("roomctl send --as ")]),
    # A typed file name is never evaluated; each command would leave its file here.
    *[Tmux(f"file name {typed}, never run", [typed, TAB], [line(typed)])
      for typed in ("roomctl serve --tls-cert '$(touch m31)", "roomctl serve --tls-cert='$(touch m32)",
                    "roomctl -f '$(touch m33)", "roomctl serve --tls-cert '$(($(touch m34)))")],
    Tmux("a room given twice is inserted bare", ["roomctl -f folder/twice.txt rooms join l", TAB],
         [line("roomctl -f folder/twice.txt rooms join lobby ")]),
    Tmux("control characters of descriptions shown as text",
         ["roomctl -f folder/control.txt rooms join ", TAB, TAB],
         [P + "roomctl -f folder/control.txt rooms join", "lobby  (x^[[2Jy\\u009b1m)  dev    (ok)",
          line("roomctl -f folder/control.txt rooms join ")]),
]

ZSH = COMMON + WHOLE_WORD_EVENTS + [
    Tmux("rooms in file order with descriptions", ["roomctl rooms join ", TAB],
         [line("roomctl rooms join "), "lobby  -- Where everyone starts",
          "dev    -- Builders' corner", "quiet"]),
    Tmux("rooms of the file given before the word",
         ["roomctl --rooms-file=other.txt rooms join ", TAB],
         [line("roomctl --rooms-file=other.txt rooms join ops ")]),
    Tmux("rooms file: only .txt names and folders", ["roomctl -f ", TAB],
         [line("roomctl -f "), "alpha.txt  folder/    other.txt  rooms.txt"]),
    Tmux("certificate: .pem and .crt names and folders", ["roomctl serve --tls-cert ", TAB],
         [line("roomctl serve --tls-cert "), "cert.crt  cert.pem  folder/"]),
    Tmux("static folder: folders only", ["roomctl serve --static-dir ", TAB],
         [line("roomctl serve --static-dir folder/")]),
    Tmux("log levels in their order", ["roomctl serve --log-level ", TAB],
         [line("roomctl serve --log-level "), "error  warn   info   debug  trace"]),
    Tmux("active help: no rooms file", ["roomctl -f none.txt rooms join ", TAB],
         [line("roomctl -f none.txt rooms join "), "no rooms file: none.txt"]),
    Tmux("active help: the message", ["roomctl send lobby chat:message ", TAB],
         [line("roomctl send lobby chat:message "), "the rest of the line is the message"]),
    Tmux("unreadable rooms file: nothing", ["roomctl -f folder rooms join ", TAB],
         [line("roomctl -f folder rooms join ")]),
    Tmux("a room given twice is listed once", ["roomctl -f folder/twice.txt rooms join ", TAB],
         [line("roomctl -f folder/twice.txt rooms join lobby ")]),
    Tmux("control characters of descriptions shown as text",
         ["roomctl -f folder/control.txt rooms join ", TAB],
         [line("roomctl -f folder/control.txt rooms join "), "lobby  -- x^[[2Jy\\u009b1m",
          "dev    -- ok"]),
]

FISH_ALL_FILES = ["alpha.txt  cert.crt  folder/     notes.md   rooms.txt",
                  "beta.yaml  cert.pem  gamma.json  other.txt"]
FISH = COMMON + WHOLE_WORD_EVENTS + [
    Tmux("rooms in file order with descriptions", ["roomctl rooms join ", TAB],
         [line("roomctl rooms join "),
          "lobby  (Where everyone starts)  dev  (Builders' corner)  quiet"]),
    Tmux("rooms of the file given before the word", ["roomctl -f other.txt rooms join ", TAB],
         [line("roomctl -f other.txt rooms join ops ")]),
    # fish filters neither by extension nor to folders: it offers every file name.
    Tmux("rooms file: all file names", ["roomctl -f ", TAB],
         [line("roomctl -f ")] + FISH_ALL_FILES),
    Tmux("static folder: all file names", ["roomctl serve --static-dir ", TAB],
         [line("roomctl serve --static-dir ")] + FISH_ALL_FILES),
    Tmux("log levels in their order", ["roomctl serve --log-level ", TAB],
         [line("roomctl serve --log-level "), "error  warn  info  debug  trace"]),
    # fish asks with active help off: a missing file offers nothing at all.
    Tmux("no rooms file: nothing", ["roomctl -f none.txt rooms join ", TAB],
         [line("roomctl -f none.txt rooms join ")]),
    # After the error directive fish completes file names.
    Tmux("unreadable rooms file: file names", ["roomctl -f folder rooms join ", TAB],
         [line("roomctl -f folder rooms join ")] + FISH_ALL_FILES),
    # A quoted line break is part of the file's name, so the rooms are that file's.
    Tmux("rooms of a file whose name holds a line break",
         ["roomctl -f 'folder/two", ("key", "Enter"), "lines.txt' rooms join ", TAB],
         [P + "roomctl -f 'folder/two", "  " + "lines.txt' rooms join hall " + CURSOR]),
]


def bash_start(sandbox, width):
    rc = sandbox.write("bashrc", "\n".join([
        "PS1='$ '",
        f"source {BASH_COMPLETION}",
        "source <(roomctl completion bash)",
        "__marks=0",
        "__mark() { printf '\\e]2;mark-%s\\a' $((++__marks)); }",
        "bind -x '\"\\e[24~\": __mark'",
    ]) + "\n")
    argv = ["bash", "--noprofile", "--rcfile", rc, "-i"]
    return harness.Terminal(sandbox, argv, sandbox.env(), width=width)


def zsh_start(sandbox, width):
    zdotdir = sandbox.path("zdotdir")
    sandbox.write("zdotdir/.zshrc", "\n".join([
        "PS1='$ '",
        "unsetopt PROMPT_SP",
        "autoload -U compinit && compinit -D",
        "source <(roomctl completion zsh)",
        "__marks=0",
        "__mark() { print -n \"\\e]2;mark-$((++__marks))\\a\" >/dev/tty }",
        "zle -N __mark",
        "bindkey '\\e[24~' __mark",
    ]) + "\n")
    return harness.Terminal(sandbox, ["zsh", "-d", "-i"], sandbox.env(ZDOTDIR=zdotdir),
                            width=width)


def fish_start(sandbox, width):
    sandbox.write("home/.config/fish/config.fish", "\n".join([
        "function fish_prompt; printf '$ '; end",
        "function fish_greeting; end",
        "set -g fish_autosuggestion_enabled 0",
        "set -g __marks 0",
        "function __mark; set __marks (math $__marks + 1); printf '\\e]2;mark-%s\\a' $__marks; end",
        "bind -k f12 __mark",
        # The harness clears the line with Ctrl-U: here also a line of several rows.
        "bind \\cu 'commandline \"\"'",
        "roomctl completion fish | source",
    ]) + "\n")
    return harness.Terminal(sandbox, ["fish", "-i"], sandbox.env(), width=width)


SHELLS = {
    "bash": (BASH, bash_start, ("bashrc", "home/.bash_history")),
    "zsh": (ZSH, zsh_start, ("zdotdir/",)),
    "fish": (FISH, fish_start, ("home/.config/", "home/.local/share/fish/")),
}


def run_powershell(args):
    pwsh = shutil.which("pwsh") or os.path.join(args.tools_dir, "pwsh")
    if not os.access(pwsh, os.X_OK):
        harness.skip(f"pwsh is neither on PATH nor in {args.tools_dir}")
    root = tempfile.mkdtemp(prefix="roomctl-pwsh-")
    try:
        home, work = os.path.join(root, "home"), os.path.join(root, "work")
        os.makedirs(home)
        os.makedirs(work)
        env = {"HOME": home, "PATH": "/usr/bin:/bin", "TERM": "xterm", "LANG": "C.UTF-8",
               "POWERSHELL_TELEMETRY_OPTOUT": "1", "POWERSHELL_UPDATECHECK": "Off",
               "DOTNET_CLI_TELEMETRY_OPTOUT": "1"}
        command = [pwsh, "-NoProfile", "-NonInteractive", "-File",
                   os.path.join(HERE, "roomctl.ps1"), "-ProgramDir",
                   os.path.abspath(args.roomctl_dir), "-Work", work]
        return subprocess.run(command, env=env, cwd=work, timeout=300).returncode
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--shell", required=True, choices=sorted(SHELLS) + ["powershell"])
    parser.add_argument("--roomctl-dir", required=True)
    parser.add_argument("--tools-dir", default="")
    args = parser.parse_args()
    if args.shell == "powershell":
        return run_powershell(args)
    harness.require(args.shell, "tmux")
    if args.shell == "bash" and not os.path.exists(BASH_COMPLETION):
        harness.skip("the bash-completion package is not installed")
    cases, start, own_files = SHELLS[args.shell]
    # The harness's sandbox, with roomctl first on PATH in place of wavecast.
    sandbox = harness.Sandbox(argparse.Namespace(wavecast_dir=os.path.abspath(args.roomctl_dir),
                                                 standin_dir=""))
    for name, text in FILES.items():
        with open(os.path.join(sandbox.work, name), "w") as f:
            f.write(text)
    if args.shell == "fish":
        # A rooms file whose name holds a line break, in a folder that no listing shows.
        with open(os.path.join(sandbox.work, "folder", "two\nlines.txt"), "w") as f:
            f.write("hall\n")
    checker = harness.Checker()
    try:
        harness.run_terminal_cases(sandbox, cases, lambda d, s, w: start(sandbox, w), checker,
                                   ignore=own_files)
    finally:
        sandbox.close()
    return checker.finish()


if __name__ == "__main__":
    sys.exit(main())
