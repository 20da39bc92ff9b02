#!/usr/bin/env python3
"""The zsh completion script in real zsh with compinit.

--load source   source <(wavecast completion zsh) after compinit
--load fpath    the script as _wavecast in a folder first on fpath, found by compinit
--ask direct    an interactive zsh in tmux whose capture key runs zsh's completion system and
                records what each compadd call adds (the matches) or shows (messages)
--ask tmux      an interactive zsh in tmux: type, press Tab, read the screen
"""

import os
import shlex
import sys
from dataclasses import dataclass

import harness
from harness import AFTER, CURSOR, LEFT, PROGRAM, SETUP, TAB, Tmux

FILES = ["alpha.txt", "beta.yaml", "folder", "gamma.json"]


@dataclass
class Direct:
    name: str
    keys: list
    want: list  # the matches, then "message: ..." for each explanation line
    answer: object = PROGRAM
    descriptions: bool = True
    width: int = 100
    unordered: bool = False  # file names: compared as a set
    want_args: list = None


DIRECT = [
    Direct("top level", ["wavecast "], ["completion", "help", "version"]),
    Direct("one match", ["wavecast v"], ["version"]),
    Direct("help topic", ["wavecast help com"], ["completion"]),
    Direct("shells", ["wavecast completion "], ["bash", "fish", "powershell", "zsh"]),
    Direct("nothing after a shell, not even file names", ["wavecast completion bash "], []),
    Direct("unknown word, no file names", ["wavecast x"], []),
    Direct("file names after version", ["wavecast version "], FILES, unordered=True),
    Direct("help flag forms", ["wavecast -"], ["--help", "-h"], unordered=True),
    Direct("shell subcommand flags", ["wavecast completion bash --"], ["--help", "--no-descriptions"],
           unordered=True),
    Direct("cursor in the middle", ["wavecast ve completion"] + [LEFT] * 11, ["version"]),
    Direct("no descriptions", ["wavecast "], ["completion", "help", "version"], descriptions=False),
    # The stand-in's answers.
    Direct("request for an empty word", ["wavecast "], [], answer=":4\n",
           want_args=["__complete", ""]),
    Direct("request for a partial word", ["wavecast completion b"], [], answer=":4\n",
           want_args=["__complete", "completion", "b"]),
    Direct("request without descriptions", ["wavecast "], [], answer=":4\n", descriptions=False,
           want_args=["__completeNoDesc", ""]),
    Direct("request with the cursor inside the line", ["wavecast a b c"] + [LEFT] * 4, [],
           answer=":4\n", want_args=["__complete", "a"]),
    Direct("colon stays in the candidate", ["wavecast key:v"], ["key:value"], answer="key:value\n:4\n"),
    Direct("equals stays in the candidate", ["wavecast opt=v"], ["opt=value"], answer="opt=value\n:4\n"),
    Direct("active help as explanation lines", ["wavecast r"],
           ["message: Pick a colour", "message: --", "red", "rose"],
           answer="_activeHelp_ Pick a colour\n_activeHelp_ \nred\nrose\n:4\n"),
    Direct("active help alone, no file names", ["wavecast r"], ["message: Pick a colour"],
           answer="_activeHelp_ Pick a colour\n:4\n"),
    Direct("extension filter", ["wavecast "], ["beta.yaml", "folder", "gamma.json"],
           answer="yaml\njson\n:8\n", unordered=True),
    Direct("directory filter", ["wavecast "], ["folder"], answer=":16\n", unordered=True),
    Direct("directory filter inside a folder", ["wavecast "], ["inner"], answer="folder\n:16\n",
           unordered=True),
    Direct("error offers nothing", ["wavecast "], [], answer="alpha\nbeta\n:1\n"),
    Direct("missing directive line", ["wavecast "], ["alpha", "beta"], answer="alpha\nbeta\n"),
    Direct("failed request falls back to file names", ["wavecast "], FILES, answer=None,
           unordered=True),
    # Typed words reach the program as zsh would pass them, and nothing typed is run.
    Direct("typed substitutions and expansions are sent as typed",
           ["wavecast $(touch m) `touch m` $((1+2)) $[1] =(touch m) *(e:touch m:) ${~HOME} "
            "${(e)HOME} $HOME[1,2] $HOME:h \"a$(touch m)\" "], [], answer=":4\n",
           want_args=["__complete", "$(touch m)", "`touch m`", "$((1+2))", "$[1]", "=(touch m)",
                      "*(e:touch m:)", "${~HOME}", "${(e)HOME}", "$HOME[1,2]", "$HOME:h",
                      "\"a$(touch m)\"", ""]),
    Direct("quotes removed, ~ and variables expanded once",
           ["wavecast \"a b\" c\\ d 'e $HOME' ~ ~/x ~nobody \\~ $HOME ${HOME}/y \"$HOME\" "
            "$WAVECAST_UNSET \"\\a\\$\" $SPLIT "], [], answer=":4\n",
           want_args=["__complete", "a b", "c d", "e $HOME", "{HOME}", "{HOME}/x", "~nobody", "~",
                      "{HOME}", "{HOME}/y", "{HOME}", "", "\\a$", "a  *", ""]),
    Direct("the word at the cursor is read the same way", ["wavecast \"x y"], ["x yz"],
           answer="x yz\nx\n:4\n", want_args=["__complete", "x y"]),
    Direct("an alias's definition runs the program", ["wc_alias "], [], answer=":4\n",
           want_args=["completion", "__complete", ""]),
    # Candidates are data: offered as sent, and zsh quotes what it inserts.
    Direct("candidates with shell syntax", ["wavecast "],
           ["a$(touch m)", "b`touch m`", "c(x)", "d;e", "f g", "h'i\"j", "k%l"],
           answer="a$(touch m)\nb`touch m`\nc(x)\nd;e\nf g\nh'i\"j\nk%l\n:4\n", unordered=True),
    Direct("extensions are literal patterns", ["wavecast "], ["folder"],
           answer="$(touch m)\n(e:touch m:)\n[y]aml\n:8\n", unordered=True),
    Direct("a leading * of an extension stays a wildcard", ["wavecast "], ["beta.yaml", "folder"],
           answer="*ml\n:8\n", unordered=True),
    # The flag part kept in front of file names is typed text: passed on, never run.
    *[Direct(f"typed flag part with directive {d}", ["wavecast --x$(touch m)="], want,
             answer=f":{d}\n", unordered=True)
      for d, want in ((16, ["folder"]), (0, FILES))],
]




TMUX = [
    Tmux("top level lists names and descriptions", ["wavecast ", TAB], [
        "$ wavecast " + CURSOR,
        "completion  -- Generate the autocompletion script for the specified shell",
        "help        -- Help about any command",
        "version     -- Print the version number of wavecast"]),
    Tmux("one match is inserted with a blank", ["wavecast v", TAB], ["$ wavecast version " + CURSOR]),
    Tmux("help topic is inserted", ["wavecast help com", TAB], ["$ wavecast help completion " + CURSOR]),
    Tmux("shells", ["wavecast completion ", TAB], [
        "$ wavecast completion " + CURSOR,
        "bash        -- Generate the autocompletion script for bash",
        "fish        -- Generate the autocompletion script for fish",
        "powershell  -- Generate the autocompletion script for powershell",
        "zsh         -- Generate the autocompletion script for zsh"]),
    Tmux("nothing after a shell", ["wavecast completion bash ", TAB],
         ["$ wavecast completion bash " + CURSOR]),
    Tmux("unknown word", ["wavecast x", TAB], ["$ wavecast x" + CURSOR]),
    Tmux("file names after version", ["wavecast version ", TAB],
         ["$ wavecast version " + CURSOR, "alpha.txt   beta.yaml   folder/     gamma.json"]),
    Tmux("help flag forms", ["wavecast -", TAB],
         ["$ wavecast -" + CURSOR, "--help  -h  -- help for wavecast"]),
    Tmux("cursor in the middle", ["wavecast ve completion"] + [LEFT] * 11 + [TAB],
         ["$ wavecast version " + CURSOR + " completion"]),
    Tmux("no descriptions", ["wavecast ", TAB],
         ["$ wavecast " + CURSOR, "completion  help        version"], descriptions=False),
    # The stand-in's answers.
    Tmux("colon candidate inserted whole", ["wavecast k", TAB], ["$ wavecast key:value " + CURSOR],
         answer="key:value\n:4\n"),
    Tmux("equals candidate inserted whole", ["wavecast o", TAB], ["$ wavecast opt=value " + CURSOR],
         answer="opt=value\n:4\n"),
    Tmux("active help above the candidates", ["wavecast r", TAB],
         ["$ wavecast r" + CURSOR, "Pick a colour", "--", "red   rose"],
         answer="_activeHelp_ Pick a colour\nred\nrose\n:4\n"),
    Tmux("no space", ["wavecast v", TAB], ["$ wavecast version" + CURSOR], answer="version\n:2\n"),
    Tmux("sorted without keep order", ["wavecast ", TAB],
         ["$ wavecast " + CURSOR, "alpha  mid    zeta"], answer="zeta\nalpha\nmid\n:4\n"),
    Tmux("keep order", ["wavecast ", TAB],
         ["$ wavecast " + CURSOR, "zeta   alpha  mid"], answer="zeta\nalpha\nmid\n:36\n"),
    Tmux("extension filter", ["wavecast ", TAB],
         ["$ wavecast " + CURSOR, "beta.yaml   folder/     gamma.json"], answer="yaml\njson\n:8\n"),
    Tmux("directory filter", ["wavecast ", TAB], ["$ wavecast folder/" + CURSOR], answer=":16\n"),
    Tmux("error offers nothing", ["wavecast v", TAB], ["$ wavecast v" + CURSOR],
         answer="version\nvirtual\n:1\n"),
    Tmux("missing directive line", ["wavecast a", TAB], ["$ wavecast alpha " + CURSOR],
         answer="alpha\nbeta\n"),
    Tmux("failed request falls back to file names", ["wavecast ", TAB],
         ["$ wavecast " + CURSOR, "alpha.txt   beta.yaml   folder/     gamma.json"], answer=None),
    *harness.TYPED_WORDS_EXPANDED, harness.INSERTED_QUOTED,
    Tmux("active help is shown literally", ["wavecast r", TAB],
         ["$ wavecast r" + CURSOR, "100%% %B $(touch m)", "--", "red   rose"],
         answer="_activeHelp_ 100%% %B $(touch m)\nred\nrose\n:4\n"),
    # _files evaluates its patterns: an extension that could mean something there is left out
    # (the command would leave its file in the working folder), the others still filter.
    Tmux("an extension that is shell syntax is left out", ["wavecast ", TAB],
         ["$ wavecast folder/" + CURSOR], answer="a)|:>m21|(\n:8\n"),
    Tmux("the other extensions still filter", ["wavecast ", TAB],
         ["$ wavecast " + CURSOR, "beta.yaml  folder/"], answer="$(touch m22)\nyaml\nc++\n:8\n"),
    # Typed words in an open single quote stay text for the file names too (each command would
    # leave its file in the working folder).
    *[Tmux(f"file names for {typed}, never run", ["wavecast " + typed, TAB],
           ["$ wavecast " + typed + CURSOR], answer=answer)
      for typed, answer in (("'$(touch m25)", "txt\n:8\n"), ("'$((a[$(touch m26)]))/", ":16\n"))],
    # A folder answer is a path prefix: names that read as syntax are never run.
    Tmux("folder names inside a folder, never run", ["wavecast ", TAB],
         ["$ wavecast \\$\\(\\(a\\[\\$\\(touch\\ m11\\)\\]\\)\\)/" + CURSOR],
         answer="../files/hostile\n:16\n"),
    Tmux("a folder answer that reads as syntax, never run", ["wavecast ", TAB],
         ["$ wavecast in/" + CURSOR], answer="../files/hostile/$((a[$(touch m11)]))\n:16\n"),
    # A name is inserted as the program wrote it; descriptions keep their backslashes.
    Tmux("backslashes of a name", ["wavecast C", TAB], ["$ wavecast C:\\\\Users " + CURSOR],
         answer="C:\\Users\n:4\n", runs_as=["C:\\Users"]),
    Tmux("backslashes of names and descriptions", ["wavecast ", TAB],
         ["$ wavecast " + CURSOR, "a\\b  -- one\\two", "x\\   -- desc"],
         answer="a\\b\tone\\two\nx\\\tdesc\n:4\n"),
    # A name given twice is offered once, with its first description, also where zsh would
    # keep both (the program's order).
    *[Tmux(f"a name given twice is listed once (directive {d})", ["wavecast ", TAB],
           ["$ wavecast " + CURSOR] + want,
           answer=f"lobby\tfirst floor A\ndev\tBuilders\nlobby\tfirst floor B\n:{d}\n")
      for d, want in ((4, ["dev    -- Builders", "lobby  -- first floor A"]),
                      (36, ["lobby  -- first floor A", "dev    -- Builders"]))],
    # Control characters of the answer reach the terminal as text.
    Tmux("control characters in descriptions", ["wavecast ", TAB],
         ["$ wavecast " + CURSOR, "a  -- x^[]2;TITLE^Gy^?", "b  -- p^[[2Jq\\u009b1m"],
         answer="a\tx\x1b]2;TITLE\x07y\x7f\nb\tp\x1b[2Jq\u009b1m\n:4\n"),
    Tmux("control characters in active help", ["wavecast r", TAB],
         ["$ wavecast r" + CURSOR, "x^[[2Jy\\u0085z^A", "--", "red   rose"],
         answer="_activeHelp_ x\x1b[2Jy\u0085z\x01\nred\nrose\n:4\n"),
    # A folder answer lists the folder it names, and the session is left as it was: working
    # folder, folder stack (A C B), OLDPWD, variables, options, traps.
    *[Tmux(f"folder {folder!r} listed, the session kept", [SETUP, "wavecast x ", TAB, AFTER],
           [f"$ wavecast x {inner}/ # state kept" + CURSOR], answer=f"{folder}\n:16\n")
      for folder, inner in (("+1", "plus"), ("-", "dash"), ("-1", "minus"), ("-x", "lead"),
                            ("sub", "inner"))],
    Tmux("a flag's value, the session kept", [SETUP, "wavecast --x=", TAB, AFTER],
         ["$ wavecast --x= # state kept" + CURSOR], answer=":4\n"),
]

# The capture key (F11): runs the completion system as Tab would and writes what compadd
# received to the next numbered file, one line per match or explanation message.
CAPTURE = r"""
__captures=0
compadd() {
    local -a __found
    local __i
    # Calls that only ask (-O, -A, -D) pass through unrecorded.
    if (( ${@[(I)-[OAD]]} == 0 )); then
        __i=${@[(I)-x]}
        (( __i )) && __got+=("message: ${@[__i+1]}")
        builtin compadd -O __found "$@"
        __got+=("${__found[@]}")
    fi
    builtin compadd "$@"
}
__capture_matches() {
    local -a __got
    _main_complete
    local file=$WAVECAST_CAPTURE_DIR/$((++__captures))
    : >"$file.tmp"
    (( $#__got )) && print -rl -- "${__got[@]}" >"$file.tmp"
    mv "$file.tmp" "$file"
}
zle -C __capture complete-word __capture_matches
bindkey '\e[23~' __capture
"""


# The widgets of harness.SETUP and harness.AFTER. The state: every parameter but the shell's
# own changing ones (and those of zle, since the widgets run there), options and traps.
STATE = r"""
__state() {
    local __n
    for __n in ${(ok)parameters}; do
        [[ $__n == __* ]] && continue
        if [[ ${parameters[$__n]} == *special* ]]; then
            case $__n in
            (PWD|OLDPWD|dirstack|IFS|PATH|path|HOME|CDPATH|cdpath|LANG|LC_*) ;;
            (*) continue ;;
            esac
        fi
        typeset -p -- $__n
    done
    setopt
    trap
}
__setup() {
    cd {ROOT}/stack/B && dirs -c && pushd -q ../C && pushd -q ../A
    __before=$(__state)
}
__after() {
    local __now=$(__state)
    if [[ $__now == $__before ]]; then
        BUFFER+=" # state kept"
    else
        zle -I
        diff <(print -r -- $__before) <(print -r -- $__now)
        BUFFER+=" # state changed"
    fi
    CURSOR=$#BUFFER
    cd {ROOT}/work && dirs -c
}
zle -N __setup
zle -N __after
bindkey '\e[21~' __setup
bindkey '\e[20~' __after
"""


def start(sandbox, load, capture, descriptions, standin, width, **env):
    zdotdir = sandbox.path("zdotdir")
    script = sandbox.script("zsh", descriptions)
    lines = ["PS1='$ '", "unsetopt PROMPT_SP", "SPLIT='a  *'", "alias wc_alias='wavecast completion'"]
    if load == "fpath":
        folder = os.path.dirname(sandbox.write("site-functions/_wavecast", script))
        lines.append(f"fpath=({shlex.quote(folder)} $fpath)")
    # -D: no dump file, so that the test writes nothing but what it means to.
    lines.append("autoload -U compinit && compinit -D")
    if load == "source":
        program = shlex.quote(sandbox.wavecast) if standin else "wavecast"
        flag = "" if descriptions else " --no-descriptions"
        lines.append(f"source <({program} completion zsh{flag})")
    # With complete_aliases the alias is not expanded before completion: the script runs it.
    lines += ["setopt complete_aliases", "compdef _wavecast wc_alias"]
    lines += [
        "__marks=0",
        "__mark() { print -n \"\\e]2;mark-$((++__marks))\\a\" >/dev/tty }",
        "zle -N __mark",
        "bindkey '\\e[24~' __mark",
    ]
    lines.append(STATE.replace("{ROOT}", shlex.quote(sandbox.root)))
    if capture:
        lines.append(CAPTURE)
    sandbox.write("zdotdir/.zshrc", "\n".join(lines) + "\n")
    env = sandbox.env(standin, ZDOTDIR=zdotdir, WAVECAST_CAPTURE_DIR=sandbox.path("captures"), **env)
    os.makedirs(sandbox.path("captures"), exist_ok=True)
    # -d: no system-wide start-up files either.
    return harness.Terminal(sandbox, ["zsh", "-d", "-i"], env, width=width)


def run_direct(sandbox, load, checker):
    groups = {}
    for case in DIRECT:
        groups.setdefault((case.descriptions, case.answer != PROGRAM, case.width), []).append(case)
    captured = 0
    before = sandbox.snapshot()
    for (descriptions, standin, width), cases in groups.items():
        terminal = start(sandbox, load, True, descriptions, standin, width)
        captured = 0
        try:
            for case in cases:
                if standin:
                    sandbox.set_answer(case.answer)
                terminal.reset()
                sandbox.take_log()
                harness.type_keys(terminal, case.keys)
                terminal.keys("F11")
                captured += 1
                path = sandbox.path("captures", str(captured))
                harness.poll(lambda: os.path.exists(path), "the capture file")
                with open(path) as f:
                    got = f.read().splitlines()
                os.remove(path)
                if case.unordered:
                    # File names may reach compadd once per tag tried; zsh shows them once.
                    got = sorted(set(got))
                checker.check(case.name, got, case.want)
                if case.want_args is not None:
                    checker.check(case.name + ": request", sandbox.requests(),
                                  [sandbox.expand(case.want_args)])
        finally:
            terminal.close()
    ignore = ("zdotdir/", "site-functions/", "captures/", "answer")
    after = {k: v for k, v in sandbox.snapshot().items() if not k.startswith(ignore)}
    before = {k: v for k, v in before.items() if not k.startswith(ignore)}
    checker.check("nothing is written", after, before)

    debug = sandbox.path("debug.log")
    terminal = start(sandbox, load, False, True, False, 100, BASH_COMP_DEBUG_FILE=debug)
    try:
        harness.type_keys(terminal, ["wavecast v", TAB])
        terminal.mark()
    finally:
        terminal.close()
    checker.check("debug file fills when asked for",
                  os.path.exists(debug) and os.path.getsize(debug) > 0, True)


def main():
    args = harness.parse_args(["source", "fpath"])
    harness.require("zsh", "tmux")
    sandbox = harness.Sandbox(args)
    checker = harness.Checker()
    try:
        if args.ask == "direct":
            run_direct(sandbox, args.load, checker)
        else:
            harness.add_named_files(sandbox)
            harness.run_terminal_cases(
                sandbox, TMUX, lambda d, s, w: start(sandbox, args.load, False, d, s, w), checker,
                ignore=("zdotdir/", "site-functions/", "captures/"))
            harness.check_fifo_debug_file(
                sandbox, lambda env: start(sandbox, args.load, False, True, True, 100, **env), checker)
    finally:
        sandbox.close()
    return checker.finish()


if __name__ == "__main__":
    sys.exit(main())
