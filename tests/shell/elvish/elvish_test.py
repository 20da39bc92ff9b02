#!/usr/bin/env python3
"""roomctl's elvish script in a real elvish, in tmux.

--load rc      eval (roomctl completion elvish | slurp) in ~/.config/elvish/rc.elv
--load prompt  the same line typed at the prompt of a running elvish
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import harness  # noqa: E402
from roomctl_terminal import ALARM, CURSOR, TAB, Case, P, line  # noqa: E402
import roomctl_terminal as rt  # noqa: E402

LOAD = "eval (roomctl completion elvish | slurp)"
RC = [
    "set edit:prompt = { put '$ ' }",
    "set edit:rprompt = { put '' }",
    "set edit:insert:binding[Ctrl-L] = { edit:clear }",
]
MODE = " COMPLETING argument  " + CURSOR  # the line elvish shows under the prompt while listing
NONE = "error: no candidates"
CLEAR = [(("Escape",), " COMPLETING "), (("C-u",), None), (("C-l",), None)]

CASES = [
    # elvish sorts what it lists and inserts the first; descriptions follow in parentheses.
    Case("commands with descriptions", ["roomctl ", TAB],
         [P + "roomctl completion", MODE,
          "completion (Generate the autocompletion script for the specified shell)",
          "config (Show where the settings come from)",
          "help (Help about any command)",
          "rooms (List and join rooms)",
          "send (Send an event to a room)",
          "serve (Start the server (this example prints its settings))"]),
    Case("flag names", ["roomctl -", TAB],
         [P + "roomctl --config", MODE,
          "--config (configuration file to read instead of the user's)",
          "--help (help for roomctl)",
          "--rooms-file (file that lists the rooms, one per line)",
          "--verbose (more output, repeatable)",
          "-f (file that lists the rooms, one per line)", "-h (help for roomctl)",
          "-v (more output, repeatable)"]),
    Case("rooms each once, descriptions visible", ["roomctl rooms join ", TAB],
         [P + "roomctl rooms join alarm", MODE,
          "alarm (" + ALARM + ")  lobby (Where everyone starts)",
          "big hall (The one with a blank)                 quiet",
          "dev (Builders' corner)"]),
    Case("a name with a blank is inserted quoted", ["roomctl rooms join b", TAB],
         [P + "roomctl rooms join 'big hall'", MODE, "big hall (The one with a blank)"],
         runs=("roomctl rooms join 'big hall'", "joined big hall\n")),
    Case("one room inserted with a blank", ["roomctl rooms join q", TAB],
         [line("roomctl rooms join quiet ")]),
    Case("no blank after the scheme", ["roomctl serve --origin https", TAB],
         [line("roomctl serve --origin https://")]),
    Case("flag value after =", ["roomctl serve --log-level=d", TAB],
         [P + "roomctl serve '--log-level=debug'", MODE, "--log-level=debug"]),
    Case("certificate: .pem and .crt names and folders", ["roomctl serve --tls-cert ", TAB],
         [P + "roomctl serve --tls-cert cert.crt", MODE, "cert.crt  cert.pem  folder/"]),
    Case("static folder: folders only", ["roomctl serve --static-dir ", TAB],
         [line("roomctl serve --static-dir folder/")]),
    Case("no completer: elvish's file names", ["roomctl send --as ", TAB],
         [P + "roomctl send --as alpha.txt", MODE,
          "alpha.txt  cert.crt  folder/     notes.md   rooms.txt",
          "beta.yaml  cert.pem  gamma.json  other.txt"]),
    Case("nothing after the room", ["roomctl rooms join lobby ", TAB],
         [NONE, line("roomctl rooms join lobby ")]),
    Case("unreadable rooms file: nothing", ["roomctl -f folder rooms join ", TAB],
         [NONE, line("roomctl -f folder rooms join ")]),
    Case("active help above the line", ["roomctl -f none.txt rooms join ", TAB],
         ["no rooms file: none.txt", NONE, line("roomctl -f none.txt rooms join ")]),
    # elvish passes on only the words it can evaluate without running anything: the output
    # capture is not run, and the position it shifts is not completed.
    Case("a typed output capture is not run", ["roomctl (touch ran) ", TAB],
         [NONE, line("roomctl (touch ran) ")]),
    Case("quoted words are the words they stand for", ["roomctl 'rooms' \"join\" l", TAB],
         [line("roomctl 'rooms' \"join\" lobby ")]),
]


def main():
    args = rt.parse_args(["rc", "prompt"])
    elvish = rt.find_shell(args.shell, "elvish", "elvish")
    harness.require("tmux")
    world = rt.World(args)
    world.write("home/.config/elvish/rc.elv",
                "\n".join(RC + ([LOAD] if args.load == "rc" else [])) + "\n")

    # Interactive elvish keeps its history in a daemon whose socket is /tmp/elvish-UID/sock
    # unless told otherwise: shared by every elvish of the machine, so one test would meet
    # another's daemon, or the socket of one that was killed, which elvish reports on the
    # screen before its prompt. A socket of the sandbox's own keeps each run apart.
    run = world.sandbox.path("home/.run")
    os.makedirs(run, mode=0o700)
    shell = [elvish, "-sock", os.path.join(run, "sock")]

    def start(env):
        terminal = harness.Terminal(world.sandbox, shell, env)
        if args.load == "prompt":
            rt.enter(terminal, LOAD)
        return terminal

    # Ctrl-C empties the line; elvish notes the interrupted request or not, by when it reads
    # the key.
    return rt.run_suite(world, start, CASES, CLEAR, rt.line_runner(world, [elvish, "-norc", "-c"]),
                        "echo (pwd) $E:ROOMCTL_ACTIVE_HELP.", " .", interrupt=True,
                        hang_want=[[P + CURSOR], [NONE, P + CURSOR]])


if __name__ == "__main__":
    sys.exit(main())
