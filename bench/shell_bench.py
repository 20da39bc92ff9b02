#!/usr/bin/env python3
"""What a Tab press costs inside each shell around roomctl's own answer.

For each shell, a loop inside the shell runs the shell's completion entry for
`roomctl rooms join ` (the script loaded as its help says), and a second loop runs the bare
request `roomctl __complete rooms join ''` the way that shell starts a program. The shell's
overhead is the difference per Tab press: parsing the line, reading the answer, building
what the shell shows, and (tcsh) the shell of its own that its rule starts. The program's own
time is the same in both loops, and so drops out.

    bench/shell_bench.py ROOMCTL [--runs N] [--nu PATH]

A shell that is not installed gets no row.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOMS = "lobby\tWhere everyone starts\ndev\tBuilders' corner\nquiet\n"


def run(argv, env, cwd, stdin=None):
    result = subprocess.run(argv, env=env, cwd=cwd, capture_output=True, text=True, input=stdin,
                            timeout=600)
    if result.returncode != 0:
        raise RuntimeError(f"{argv[0]} failed: {result.stderr.strip()}")
    return result.stdout


def bash(roomctl, env, cwd, runs):
    code = f"""
source /usr/share/bash-completion/bash_completion
source <(roomctl completion bash)
COMP_LINE='roomctl rooms join '; COMP_POINT=${{#COMP_LINE}}; COMP_TYPE=9; COMP_KEY=9
COMP_WORDS=(roomctl rooms join ''); COMP_CWORD=3
start=$EPOCHREALTIME
for ((i = 0; i < {runs}; i++)); do __start_roomctl roomctl '' join; done
middle=$EPOCHREALTIME
for ((i = 0; i < {runs}; i++)); do out=$(roomctl __complete rooms join '' 2>/dev/null); done
end=$EPOCHREALTIME
echo "$start $middle $end"
"""
    start, middle, end = (float(v) for v in run(["bash", "--norc", "-c", code], env, cwd).split())
    return middle - start, end - middle


def nushell(nu, env, cwd, runs):
    run([nu, "-n", "-c", "roomctl completion nushell | save --force roomctl.nu"], env, cwd)
    code = f"""source roomctl.nu
let a = (timeit {{ for i in 1..{runs} {{ 'roomctl rooms join ' | commandline complete | ignore }} }})
let b = (timeit {{ for i in 1..{runs} {{ ^roomctl __complete rooms join '' | complete | ignore }} }})
print $"($a | into int) ($b | into int)"
"""
    a, b = (int(v) / 1e9 for v in run([nu, "-n", "-c", code], env, cwd).split())
    os.remove(os.path.join(cwd, "roomctl.nu"))
    return a, b


def xonsh(env, cwd, runs):
    code = f"""execx($(roomctl completion xonsh))
import subprocess, time
from xonsh.completer import Completer
c = Completer()
t0 = time.perf_counter()
for i in range({runs}):
    _ = c.complete_line("roomctl rooms join ")
t1 = time.perf_counter()
for i in range({runs}):
    _ = subprocess.run(["roomctl", "__complete", "rooms", "join", ""], capture_output=True,
                       env=__xonsh__.env.detype())
t2 = time.perf_counter()
print(t1 - t0, t2 - t1)
"""
    a, b = (float(v) for v in run(["xonsh", "--no-rc", "-c", code], env, cwd).split())
    return a, b


def tcsh(env, cwd, runs):
    with open(os.path.join(cwd, "roomctl.tcsh"), "w") as f:
        f.write(run(["roomctl", "completion", "tcsh"], env, cwd))
    # The rule's back-quoted command, as tcsh runs it for a Tab press, against the request.
    code = f"""source roomctl.tcsh
setenv COMMAND_LINE 'roomctl rooms join '
set t0 = `date +%s%N`
set i = 0
while ($i < {runs})
    set out = `printf "%s\\n" "$__roomctl_complete:q" | tcsh -f`
    @ i++
end
set t1 = `date +%s%N`
set i = 0
while ($i < {runs})
    set out = `roomctl __completeNoDesc rooms join "" >& /dev/null`
    @ i++
end
set t2 = `date +%s%N`
echo $t0 $t1 $t2
"""
    with open(os.path.join(cwd, "bench.tcsh"), "w") as f:
        f.write(code)
    t0, t1, t2 = (int(v) / 1e9 for v in run(["tcsh", "-f", "bench.tcsh"], env, cwd).split())
    return t1 - t0, t2 - t1


def elvish(env, cwd, runs):
    # The completer reads the editor's line, which exists only in an interactive elvish: one
    # runs in tmux, with the line set as typed, and prints the three times.
    rc = os.path.join(cwd, ".config", "elvish", "rc.elv")
    os.makedirs(os.path.dirname(rc), exist_ok=True)
    with open(rc, "w") as f:
        f.write(f"""eval (roomctl completion elvish | slurp)
fn bench {{
  set edit:current-command = 'roomctl rooms join '
  set edit:-dot = 19
  var c = $edit:completion:arg-completer[roomctl]
  var t0 = (e:date +%s%N)
  range {runs} | each {{|_| nop ($c roomctl rooms join '' | count) }}
  var t1 = (e:date +%s%N)
  range {runs} | each {{|_| nop (e:roomctl __complete rooms join '' 2>/dev/null | slurp) }}
  var t2 = (e:date +%s%N)
  echo $t0 $t1 $t2 > times
}}
""")
    # A server of its own per round: the last one may still be going away.
    socket = tempfile.mktemp(prefix="tmux-", dir=cwd)
    times = os.path.join(cwd, "times")
    tmux = ["tmux", "-S", socket, "-f", "/dev/null"]
    command = ["env", "-i"] + [f"{k}={v}" for k, v in env.items()] + ["elvish"]
    subprocess.run(tmux + ["new-session", "-d", "-c", cwd, "--"] + command, check=True)
    try:
        time.sleep(1)
        subprocess.run(tmux + ["send-keys", "-l", "bench"], check=True)
        subprocess.run(tmux + ["send-keys", "Enter"], check=True)
        end = time.monotonic() + 600
        while not os.path.exists(times) or not open(times).read().strip():
            if time.monotonic() > end:
                raise RuntimeError("elvish did not finish")
            time.sleep(0.1)
        t0, t1, t2 = (int(v) / 1e9 for v in open(times).read().split())
    finally:
        subprocess.run(tmux + ["kill-server"], capture_output=True)
        if os.path.exists(times):
            os.remove(times)
    return t1 - t0, t2 - t1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("roomctl")
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--nu", default=shutil.which("nu") or "")
    args = parser.parse_args()
    roomctl_dir = os.path.dirname(os.path.abspath(args.roomctl))
    work = tempfile.mkdtemp(prefix="shell-bench-")
    with open(os.path.join(work, "rooms.txt"), "w") as f:
        f.write(ROOMS)
    env = {"PATH": f"{roomctl_dir}:/usr/bin:/bin", "HOME": work, "LC_ALL": "C.UTF-8",
           "TZ": "UTC0"}
    shells = [("bash", lambda: bash(args.roomctl, env, work, args.runs), "bash"),
              ("nushell", lambda: nushell(args.nu, env, work, args.runs), args.nu),
              ("elvish", lambda: elvish(env, work, args.runs), "elvish"),
              ("xonsh", lambda: xonsh(env, work, args.runs), "xonsh"),
              ("tcsh", lambda: tcsh(env, work, args.runs), "tcsh")]
    print("| shell | a Tab press, ms | the bare request, ms | the shell's own, ms |")
    print("|---|---:|---:|---:|")
    try:
        for name, measure, program in shells:
            if not program or shutil.which(program) is None:
                continue
            tabs, requests = [], []
            for _ in range(args.rounds):
                tab, request = measure()
                tabs.append(tab / args.runs * 1000)
                requests.append(request / args.runs * 1000)
            tab, request = statistics.median(tabs), statistics.median(requests)
            print(f"| {name} | {tab:.2f} | {request:.2f} | {tab - request:.2f} |")
            sys.stdout.flush()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
