#!/usr/bin/env python3
"""roomctl's xonsh script in a real xonsh (with prompt_toolkit), in tmux.

--load rc      source ~/.roomctl.xsh in ~/.xonshrc, the file written once by xonsh
--load prompt  the file written and sourced at the prompt of a running xonsh
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import harness  # noqa: E402
from roomctl_terminal import ALARM, CURSOR, TAB, Case, P, line  # noqa: E402
import roomctl_terminal as rt  # noqa: E402

# As roomctl's help says: xonsh's $(...) can end a capture after its first 4 KiB on a busy
# machine, which cuts the script short, so it is written to a file and sourced.
WRITE = "roomctl completion xonsh > ~/.roomctl.xsh"
LOAD = "source ~/.roomctl.xsh"
RC = [
    "$PROMPT = '$ '",
    "$RIGHT_PROMPT = ''",
    "$BOTTOM_TOOLBAR = ''",
    "$TITLE = ''",
    "$AUTO_SUGGEST = False",
    "$UPDATE_COMPLETIONS_ON_KEYPRESS = False",
    "$XONSH_HISTORY_BACKEND = 'dummy'",
]
CLEAR = [(("C-c",), None), (("C-l",), None)]
PAD = " " * len(P)

COMMANDS = [line("roomctl "), PAD + "         completion help       send",
            PAD + "         config     rooms      serve"]
ROOMS = [line("roomctl rooms join "), PAD + "                    alarm    dev      quiet",
         PAD + "                    big hall lobby"]

CASES = [
    # xonsh sorts what it lists; the description of the entry chosen shows below the list.
    # A second Tab once the list is shown picks its first entry.
    Case("commands", ["roomctl ", TAB], COMMANDS),
    Case("the description of the chosen entry", ["roomctl ", TAB, ("screen", COMMANDS), TAB],
         [line("roomctl completion "),
          PAD + "         completion help       send",
          PAD + "         config     rooms      serve",
          PAD + "         Generate the autocompletion script for the specified shell"]),
    Case("flag names", ["roomctl -", TAB],
         [line("roomctl -"), PAD + "          --config     --verbose    -v",
          PAD + "          --help       -f", PAD + "          --rooms-file -h"]),
    Case("rooms each once, control characters visible",
         ["roomctl rooms join ", TAB, ("screen", ROOMS), TAB],
         [line("roomctl rooms join alarm "), PAD + "                    alarm    dev      quiet",
          PAD + "                    big hall lobby", PAD + "                    " + ALARM]),
    Case("a name with a blank is inserted quoted", ["roomctl rooms join b", TAB],
         [line("roomctl rooms join 'big hall' "), PAD + "                     big hall",
          PAD + "                     The one with a blank"],
         runs=("roomctl rooms join 'big hall'", "joined big hall\n")),
    Case("no blank after the scheme", ["roomctl serve --origin https", TAB],
         [line("roomctl serve --origin https://")]),
    Case("flag value after =", ["roomctl serve --log-level=d", TAB],
         [line("roomctl serve --log-level=debug ")]),
    Case("certificate: .pem and .crt names and folders", ["roomctl serve --tls-cert ", TAB],
         [line("roomctl serve --tls-cert "), PAD + "                          cert.crt",
          PAD + "                          cert.pem", PAD + "                          folder/"]),
    Case("static folder: folders only", ["roomctl serve --static-dir ", TAB],
         [line("roomctl serve --static-dir folder/")]),
    Case("nothing after the room", ["roomctl rooms join lobby ", TAB],
         [line("roomctl rooms join lobby ")], still=True),
    Case("unreadable rooms file: nothing", ["roomctl -f folder rooms join ", TAB],
         [line("roomctl -f folder rooms join ")], still=True),
    Case("missing rooms file: nothing", ["roomctl -f none.txt rooms join ", TAB],
         [line("roomctl -f none.txt rooms join ")], still=True),
    # The substitutions reach the program as typed, and run only when the line does: roomctl
    # knows no such command, so xonsh completes file names.
    Case("typed substitutions are not run", ["roomctl $(touch ran) @(open('ran', 'w')) ", TAB],
         [line("roomctl $(touch ran) @(open('ran', 'w')) "),
          PAD + "                                          alpha.txt   cert.pem    notes.md",
          PAD + "                                          beta.yaml   folder/     other.txt",
          PAD + "                                          cert.crt    gamma.json  rooms.txt"]),
    Case("quoted words are the words they stand for", ["roomctl 'rooms' \"join\" l", TAB],
         [line("roomctl 'rooms' \"join\" lobby ")]),
]


def main():
    args = rt.parse_args(["rc", "prompt"])
    xonsh = rt.find_shell(args.shell, "xonsh", "xonsh")
    harness.require("tmux")
    world = rt.World(args)
    world.write("home/.xonshrc", "\n".join(RC + ([LOAD] if args.load == "rc" else [])) + "\n")

    run_line = rt.line_runner(world, [xonsh, "--no-rc", "-c"])
    if args.load == "rc":
        run_line(WRITE)

    def start(env):
        terminal = harness.Terminal(world.sandbox, [xonsh, "-i"], env)
        if args.load == "prompt":
            rt.enter(terminal, WRITE)
            rt.enter(terminal, LOAD)
        return terminal

    return rt.run_suite(world, start, CASES, CLEAR, run_line,
                        "print($PWD, ${...}.get('ROOMCTL_ACTIVE_HELP', 'unset'))", " unset",
                        interrupt=False, hang_want=[line("roomctl rooms join ")])


if __name__ == "__main__":
    sys.exit(main())
