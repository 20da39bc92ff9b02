#!/usr/bin/env python3
"""roomctl's nushell script in a real nushell, in tmux.

--load config  the script saved as `roomctl completion nushell --help` says, sourced from
               config.nu
--load prompt  the same two lines typed at the prompt of a running nushell
--shell NU     nu's path (default: on PATH)
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import harness  # noqa: E402
from roomctl_terminal import ALARM, CURSOR, TAB, Case, line  # noqa: E402
import roomctl_terminal as rt  # noqa: E402

SAVE = "roomctl completion nushell | save --force ($nu.default-config-dir | path join roomctl.nu)"
SOURCE = "source ($nu.default-config-dir | path join roomctl.nu)"
CONFIG = [
    "$env.config.show_banner = false",
    "$env.config.show_hints = false",
    "$env.config.shell_integration = ($env.config.shell_integration"
    " | merge {osc2: false, osc7: false, osc133: false, osc633: false})",
    "$env.PROMPT_COMMAND = {|| '' }",
    "$env.PROMPT_COMMAND_RIGHT = {|| '' }",
    "$env.PROMPT_INDICATOR = {|| '$ ' }",
]
MENU = "| "  # nushell's prompt while its completion menu is open
CLEAR = [(("C-c",), None), (("C-l",), None)]

CASES = [
    Case("commands with descriptions", ["roomctl ", TAB],
         [MENU + "roomctl " + CURSOR,
          "completion  Generate the autocompletion script for the specified shell",
          "config      Show where the settings come from",
          "help        Help about any command",
          "rooms       List and join rooms",
          "send        Send an event to a room",
          "serve       Start the server (this example prints its settings)"]),
    Case("flag names", ["roomctl -", TAB],
         [MENU + "roomctl -" + CURSOR,
          "--config      configuration file to read instead of the user's",
          "--help        help for roomctl",
          "--rooms-file  file that lists the rooms, one per line",
          "--verbose     more output, repeatable",
          "-f            file that lists the rooms, one per line",
          "-h            help for roomctl",
          "-v            more output, repeatable"]),
    # Directive 36: the file's order, a repeated name once, control characters in caret form.
    Case("rooms in file order, each once, descriptions visible", ["roomctl rooms join ", TAB],
         [MENU + "roomctl rooms join " + CURSOR,
          "lobby     Where everyone starts",
          "dev       Builders' corner",
          "big hall  The one with a blank",
          "alarm     " + ALARM,
          "quiet"]),
    Case("a name with a blank is inserted quoted", ["roomctl rooms join b", TAB],
         [line("roomctl rooms join 'big hall' ")], runs=("roomctl rooms join 'big hall' ", "joined big hall\n")),
    Case("one room inserted with a blank", ["roomctl rooms join q", TAB],
         [line("roomctl rooms join quiet ")]),
    Case("no blank after the scheme", ["roomctl serve --origin https", TAB],
         [line("roomctl serve --origin https://")]),
    Case("flag value after =", ["roomctl serve --log-level=d", TAB],
         [line("roomctl serve --log-level=debug ")]),
    Case("certificate: .pem and .crt names and folders", ["roomctl serve --tls-cert ", TAB],
         [MENU + "roomctl serve --tls-cert " + CURSOR,
          "cert.crt            cert.pem            folder/"]),
    Case("static folder: folders only", ["roomctl serve --static-dir ", TAB],
         [line("roomctl serve --static-dir folder/")]),
    Case("rooms file after =: .txt names and folders", ["roomctl --rooms-file=", TAB],
         [MENU + "roomctl --rooms-file=" + CURSOR,
          "--rooms-file=alpha.txt  --rooms-file=folder/    --rooms-file=other.txt  "
          "--rooms-file=rooms.txt"]),
    Case("no completer: nushell's file names", ["roomctl send --as ", TAB],
         [MENU + "roomctl send --as " + CURSOR,
          "alpha.txt           beta.yaml           cert.crt            cert.pem",
          "folder/             gamma.json          notes.md            other.txt",
          "rooms.txt"]),
    Case("nothing after the room", ["roomctl rooms join lobby ", TAB],
         [MENU + "roomctl rooms join lobby " + CURSOR, "NO RECORDS FOUND"]),
    # The error directive and a missing rooms file (active help has no place here) offer nothing.
    Case("unreadable rooms file: nothing", ["roomctl -f folder rooms join ", TAB],
         [MENU + "roomctl -f folder rooms join " + CURSOR, "NO RECORDS FOUND"]),
    Case("missing rooms file: nothing", ["roomctl -f none.txt rooms join ", TAB],
         [MENU + "roomctl -f none.txt rooms join " + CURSOR, "NO RECORDS FOUND"]),
    # A subexpression is not run, and the line is not taken for words it does not hold.
    Case("a typed subexpression is not run", ["roomctl (touch ran) ", TAB],
         [MENU + "roomctl (touch ran) " + CURSOR, "NO RECORDS FOUND"]),
    Case("quoted words are the words they stand for", ["roomctl 'rooms' \"join\" l", TAB],
         [line("roomctl 'rooms' \"join\" lobby ")]),
]


def main():
    args = rt.parse_args(["config", "prompt"])
    nu = rt.find_shell(args.shell, "nu", "nushell")
    harness.require("tmux")
    world = rt.World(args)
    config_dir = world.sandbox.path("home", ".config", "nushell")
    extra = {"XDG_CONFIG_HOME": world.sandbox.path("home", ".config")}
    config = CONFIG + ([SOURCE] if args.load == "config" else [])
    world.write("home/.config/nushell/config.nu", "\n".join(config) + "\n")
    # The help's first line, as the user runs it once.
    subprocess.run([nu, "-n", "-c", SAVE], env=world.env(**extra), check=True,
                   cwd=world.sandbox.work)
    if args.load == "prompt":
        # The file is sourced from the prompt instead; a fresh copy shows it is read there.
        os.remove(os.path.join(config_dir, "roomctl.nu"))

    def start(env):
        terminal = harness.Terminal(world.sandbox, [nu], env)
        if args.load == "prompt":
            for typed in (SAVE, SOURCE):
                rt.enter(terminal, typed)
        return terminal

    # The Tab presses left the session as it was: folder, variables, jobs.
    probe = "print $\"(pwd) ($env.ROOMCTL_ACTIVE_HELP? | default unset) (job list | length)\""
    run_line = rt.line_runner(world, [nu, "-n", "-c"], **extra)
    return rt.run_suite(world, start, CASES, CLEAR, run_line, probe, " unset 0", interrupt=False,
                        hang_want=[MENU + "roomctl rooms join " + CURSOR, "NO RECORDS FOUND"],
                        env=world.env(**extra))


if __name__ == "__main__":
    sys.exit(main())
