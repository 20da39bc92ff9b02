#!/usr/bin/env python3
"""roomctl's completion in real bash reading the rooms file that only roomctl's configuration
file names: Tab offers the rooms of that file, not those of the default rooms.txt beside it.

--roomctl-dir DIR   the folder of the built roomctl
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, HERE)

import harness  # noqa: E402
from harness import TAB, Tmux  # noqa: E402
import roomctl_test  # noqa: E402

CASES = [
    Tmux("rooms of the file that the config file names", ["roomctl rooms join ", TAB],
         [roomctl_test.line("roomctl rooms join ops ")]),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--roomctl-dir", required=True)
    args = parser.parse_args()
    harness.require("bash", "tmux")
    if not os.path.exists(roomctl_test.BASH_COMPLETION):
        harness.skip("the bash-completion package is not installed")
    sandbox = harness.Sandbox(argparse.Namespace(wavecast_dir=os.path.abspath(args.roomctl_dir),
                                                 standin_dir=""))
    files = dict(roomctl_test.FILES)
    files["team.txt"] = "ops\tOn call\n"
    for name, text in files.items():
        with open(os.path.join(sandbox.work, name), "w") as f:
            f.write(text)
    team = os.path.join(sandbox.work, "team.txt")
    sandbox.write("home/.config/roomctl/config.toml", f'rooms-file = "{team}"\n')
    checker = harness.Checker()
    try:
        harness.run_terminal_cases(sandbox, CASES,
                                   lambda d, s, w: roomctl_test.bash_start(sandbox, w), checker,
                                   ignore=("bashrc", "home/.bash_history"))
    finally:
        sandbox.close()
    return checker.finish()


if __name__ == "__main__":
    sys.exit(main())
