#!/usr/bin/env python3
"""roomctl's tcsh script in a real tcsh, in tmux. tcsh shows no descriptions and splits what
the script prints at blanks, so a name holding one is not offered.

--load rc      roomctl completion tcsh > ~/.roomctl.tcsh once, then source ~/.roomctl.tcsh in
               ~/.tcshrc
--load prompt  the same source line typed at the prompt of a running tcsh
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import harness  # noqa: E402
from roomctl_terminal import CURSOR, TAB, Case, P, line  # noqa: E402
import roomctl_terminal as rt  # noqa: E402

WRITE = "roomctl completion tcsh > ~/.roomctl.tcsh"
LOAD = "source ~/.roomctl.tcsh"
CLEAR = [(("C-c",), None), (("C-l",), None)]

# Debian's tcsh lists the choices when a Tab press is ambiguous (autolist in /etc/csh.cshrc).
CASES = [
    Case("commands", ["roomctl ", TAB],
         [P + "roomctl", "completion config     help       rooms      send       serve",
          line("roomctl ")]),
    Case("flag names", ["roomctl -", TAB],
         [P + "roomctl -",
          "--config     --help       --rooms-file --verbose    -f           -h           -v",
          line("roomctl -")]),
    Case("rooms each once, the one with a blank left out", ["roomctl rooms join ", TAB],
         [P + "roomctl rooms join", "alarm dev   lobby quiet", line("roomctl rooms join ")]),
    Case("a name with a blank is not offered", ["roomctl rooms join b", TAB],
         [line("roomctl rooms join b")], still=True),
    Case("one room inserted with a blank", ["roomctl rooms join q", TAB],
         [line("roomctl rooms join quiet ")], runs=("roomctl rooms join quiet", "joined quiet\n")),
    Case("no blank after the scheme", ["roomctl serve --origin https", TAB],
         [P + "roomctl serve --origin https", "https://  https://.",
          line("roomctl serve --origin https://")]),
    Case("flag value after =", ["roomctl serve --log-level=d", TAB],
         [line("roomctl serve --log-level=debug ")]),
    Case("certificate: .pem and .crt names and folders", ["roomctl serve --tls-cert ", TAB],
         [P + "roomctl serve --tls-cert", "cert.crt cert.pem folder/",
          line("roomctl serve --tls-cert ")]),
    Case("static folder: folders only, no blank after it", ["roomctl serve --static-dir ", TAB],
         [P + "roomctl serve --static-dir", "folder/inner/  folder/inner/.",
          line("roomctl serve --static-dir folder/")]),
    Case("no completer: file names", ["roomctl send --as ", TAB],
         [P + "roomctl send --as",
          "alpha.txt  beta.yaml  cert.crt   cert.pem   folder/    gamma.json notes.md   other.txt  "
          "rooms.txt",
          line("roomctl send --as ")]),
    Case("nothing after the room", ["roomctl rooms join lobby ", TAB],
         [line("roomctl rooms join lobby ")], still=True),
    Case("unreadable rooms file: nothing", ["roomctl -f folder rooms join ", TAB],
         [line("roomctl -f folder rooms join ")], still=True),
    Case("missing rooms file: nothing", ["roomctl -f none.txt rooms join ", TAB],
         [line("roomctl -f none.txt rooms join ")], still=True),
    # Nothing runs the back quotes. roomctl is not always asked here, so the case waits for an
    # x typed after the Tab: tcsh reads it once it has handled the Tab; then it is rubbed out.
    Case("a typed command substitution is not run",
         ["roomctl rooms join `touch ran`", TAB, "x", ("key", "BSpace")],
         [line("roomctl rooms join `touch ran`")]),
]


def main():
    args = rt.parse_args(["rc", "prompt"])
    tcsh = rt.find_shell(args.shell, "tcsh", "tcsh")
    harness.require("tmux")
    world = rt.World(args)
    world.write("home/.tcshrc", "\n".join(["set prompt = '$ '"] +
                                          ([LOAD] if args.load == "rc" else [])) + "\n")
    # The help's first line, as the user runs it once.
    subprocess.run([tcsh, "-fc", WRITE], env=world.env(), check=True, cwd=world.sandbox.work)

    def start(env):
        terminal = harness.Terminal(world.sandbox, [tcsh, "-i"], env)
        if args.load == "prompt":
            rt.enter(terminal, LOAD)
        return terminal

    return rt.run_suite(world, start, CASES, CLEAR, rt.line_runner(world, [tcsh, "-fc"]),
                        'echo "$cwd $?ROOMCTL_ACTIVE_HELP $?noglob"', " 0 0", interrupt=True,
                        hang_want=[P + "roomctl rooms join", P + CURSOR])


if __name__ == "__main__":
    sys.exit(main())
