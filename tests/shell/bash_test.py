#!/usr/bin/env python3
"""The bash completion script in real bash with the bash-completion package.

--load source      source <(wavecast completion bash) in the start-up file
--load compat-dir  the script as a file in the bash_completion.d folder bash-completion reads
--load lazy        the script as completions/wavecast, loaded by bash-completion on first use
--ask direct       the registered function called as bash calls it, COMP_* set by hand
--ask tmux         an interactive bash in tmux: type, press Tab, read the screen
"""

import os
import shlex
import subprocess
import sys
from dataclasses import dataclass

import harness
from harness import CURSOR, Tmux

BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"
PROGRAM, TAB, LEFT, ENTER = harness.PROGRAM, harness.TAB, harness.LEFT, harness.ENTER

TOP = [
    "completion  (Generate the autocompletion script for the specified shell)",
    "help        (Help about any command)",
    "version     (Print the version number of wavecast)",
]
SHELLS = [
    "bash        (Generate the autocompletion script for bash)",
    "fish        (Generate the autocompletion script for fish)",
    "powershell  (Generate the autocompletion script for powershell)",
    "zsh         (Generate the autocompletion script for zsh)",
]
COMPOPT_OUTSIDE = "compopt: not currently executing completion function"
SETUP, AFTER = harness.SETUP, harness.AFTER
FOLD = ("key", "F11")  # switches readline's ignoring of case on and off


@dataclass
class Direct:
    name: str
    line: str  # "|" marks the cursor when it is not at the end
    want: list
    answer: object = PROGRAM  # PROGRAM, a stand-in answer text, or None for a failed request
    columns: str = "100"
    comp_type: int = 9
    descriptions: bool = True
    unordered: bool = False  # file names: bash-completion's order is not the point
    want_args: list = None  # the stand-in's arguments
    want_out: str = ""  # what the function printed (active help)
    debug: bool = False
    before: str = ""  # shell code run before the completion, in a subshell of its own
    inserts: list = None  # the words that the replies give when run as a command line


DIRECT = [
    Direct("top level, wide", "wavecast ", TOP),
    Direct("top level, menu completion inserts bare names", "wavecast ", ["completion", "help", "version"],
           comp_type=37),
    Direct("top level, narrow: padded, cut", "wavecast ", [
        "completion  (Generate the au…)", "help        (Help about any …)",
        "version     (Print the versi…)"], columns="30"),
    Direct("top level, narrower: unpadded, cut", "wavecast ", [
        "completion  (Gener…)", "help  (Help about …)", "version  (Print th…)"], columns="20"),
    Direct("top level, no room for descriptions", "wavecast ", [
        "completion", "help  (Help …)", "version  (Pr…)"], columns="14"),
    # COLUMNS is a number in base 10 or nothing: never arithmetic on its text.
    Direct("COLUMNS with a leading zero is decimal", "wavecast ", ["completion", "help", "version"],
           columns="08"),
    *[Direct(f"COLUMNS {columns!r} is too narrow for descriptions", "wavecast ",
             ["completion", "help", "version"], columns=columns)
      for columns in ("a[$(touch m)]", "1e3", "3 4", "")],
    *[Direct(f"IFS={ifs!r} changes nothing", "wavecast help completion ",
             SHELLS, before=f"IFS={ifs}")
      for ifs in (":", "''")],
    Direct("one match is the bare word", "wavecast v", ["version"]),
    Direct("help topic", "wavecast help com", ["completion"]),
    Direct("shells", "wavecast completion ", SHELLS),
    Direct("nothing after a shell", "wavecast completion bash ", []),
    Direct("unknown word", "wavecast x", []),
    Direct("file fall-back leaves the reply empty", "wavecast version ", []),
    Direct("help flag forms", "wavecast -", ["--help  (help for wavecast)", "-h      (help for wavecast)"]),
    Direct("shell subcommand flags", "wavecast completion bash --", [
        "--help             (help for bash)", "--no-descriptions  (disable completion descriptions)"]),
    Direct("cursor in the middle", "wavecast ve| completion", ["version"]),
    Direct("cursor in the middle of a later word", "wavecast help com| bash", ["completion"]),
    Direct("no descriptions", "wavecast ", ["completion", "help", "version"], descriptions=False),
    Direct("no descriptions, shells", "wavecast completion ", ["bash", "fish", "powershell", "zsh"],
           descriptions=False),
    # The stand-in's answers.
    Direct("request for an empty word", "wavecast ", [], answer=":4\n", want_args=["__complete", ""]),
    Direct("request for a partial word", "wavecast completion b", [], answer=":4\n",
           want_args=["__complete", "completion", "b"]),
    Direct("request without descriptions", "wavecast ", [], answer=":4\n", descriptions=False,
           want_args=["__completeNoDesc", ""]),
    Direct("request with the cursor inside the line", "wavecast a| b c", [], answer=":4\n",
           want_args=["__complete", "a"]),
    Direct("colon: whole candidate", "wavecast k", ["key:value"], answer="key:value\n:4\n"),
    Direct("colon: bash replaces only the part after it", "wavecast key:v", ["value"],
           answer="key:value\n:4\n", want_args=["__complete", "key:v"]),
    Direct("equals: whole candidate", "wavecast o", ["opt=value"], answer="opt=value\n:4\n"),
    Direct("equals: bash replaces only the part after it", "wavecast opt=v", ["value"],
           answer="opt=value\n:4\n", want_args=["__complete", "opt=v"]),
    Direct("active help is printed, not offered", "wavecast r", ["red", "rose"],
           answer="_activeHelp_ Pick a colour\n_activeHelp_ \nred\nrose\n:4\n",
           want_out="\nPick a colour\n\n$ wavecast r"),
    Direct("no space", "wavecast v", ["version"], answer="version\n:2\n"),
    Direct("extension filter", "wavecast ", ["beta.yaml", "folder", "gamma.json"],
           answer="yaml\njson\n:8\n", unordered=True),
    Direct("directory filter", "wavecast ", ["folder"], answer=":16\n", unordered=True),
    Direct("directory filter inside a folder", "wavecast ", ["inner"], answer="folder\n:16\n"),
    Direct("keep order", "wavecast ", ["zeta", "alpha", "mid"], answer="zeta\nalpha\nmid\n:36\n"),
    Direct("error offers nothing", "wavecast ", [], answer="alpha\nbeta\n:1\n"),
    Direct("missing directive line", "wavecast a", ["alpha"], answer="alpha\nbeta\n"),
    Direct("missing directive line, candidate with a colon", "wavecast key:v", ["value"],
           answer="key:value\n"),
    Direct("failed request", "wavecast ", [], answer=None),
    Direct("debug file", "wavecast ", [], answer=":4\n", debug=True),
    # Typed words reach the program as the shell would pass them, and nothing typed is run.
    *[Direct(f"typed {typed} is sent as typed, not run", f"wavecast {typed} ", [], answer=":4\n",
             want_args=["__complete", typed, ""])
      for typed in ("$(touch m)", "`touch m`", "$((1+2))", '"a$(touch m)"', "${HOME:-x}", "$1")],
    Direct("single quotes keep a substitution literal", "wavecast 'a[$(touch m)]' ", [],
           answer=":4\n", want_args=["__complete", "a[$(touch m)]", ""]),
    Direct("quotes and backslashes are removed", "wavecast \"a b\" c\\ d 'e f' \"g\\h\\$\" ", [],
           answer=":4\n", want_args=["__complete", "a b", "c d", "e f", "g\\h$", ""]),
    Direct("~ and variables expand, once and unsplit", "wavecast ~ ~/x ~nobody \"~\" $HOME ${HOME}/y "
           "'$HOME' \\$HOME \"$HOME\" $WAVECAST_UNSET $SPLIT ", [], answer=":4\n",
           before="SPLIT='a  *'", want_args=["__complete", "{HOME}", "{HOME}/x", "~nobody", "~",
                                             "{HOME}", "{HOME}/y", "$HOME", "$HOME", "{HOME}",
                                             "", "a  *", ""]),
    Direct("the word at the cursor is read the same way", "wavecast \"x y", ["x\\ yz"],
           answer="x yz\nx\n:4\n", want_args=["__complete", "x y"]),
    Direct("an alias's definition runs the program", "wc_alias ", [], answer=":4\n",
           before="shopt -s expand_aliases; alias wc_alias='wavecast completion'; "
                  "complete -F __start_wavecast wc_alias",
           want_args=["completion", "__complete", ""]),
    # Candidates are data: offered in the form that runs as the candidate itself.
    Direct("candidates with shell syntax, quoted", "wavecast ", [
        "a\\$\\(touch\\ m\\)", "b\\`touch\\ m\\`", "c\\(x\\)", "d\\;e", "f\\ g", "h\\'i\\\"j", "k%l"],
           answer="a$(touch m)\nb`touch m`\nc(x)\nd;e\nf g\nh'i\"j\nk%l\n:4\n",
           inserts=["a$(touch m)", "b`touch m`", "c(x)", "d;e", "f g", "h'i\"j", "k%l"]),
    Direct("candidates matched by prefix, not by compgen", "wavecast a", ["a\\$\\(touch\\ m\\)"],
           answer="a$(touch m)\nb\n:4\n", inserts=["a$(touch m)"]),
    Direct("menu completion quotes too", "wavecast ", ["f\\ g", "x\\;y"], comp_type=37,
           answer="f g\tdesc\nx;y\n:4\n", inserts=["f g", "x;y"]),
    Direct("one match with a description: the quoted word", "wavecast f", ["f\\ g"],
           answer="f g\t$(touch m)\n:4\n", inserts=["f g"]),
    Direct("padding counts the unquoted name; descriptions stay as sent", "wavecast ", [
        "a\\ \\$b" + " " * 5 + "  ($(touch m) %s)", "long_name  (x)"],
           answer="a $b\t$(touch m) %s\nlong_name\tx\n:4\n"),
    Direct("extensions are literal", "wavecast ", ["folder"], answer="$(touch m)\n[y]aml\n:8\n",
           unordered=True),
    Direct("a leading * of an extension stays a wildcard", "wavecast ", ["beta.yaml", "folder"],
           answer="*ml\n:8\n", unordered=True),
    Direct("active help is printed literally", "wavecast r", ["red"],
           answer="_activeHelp_ $(touch m) %s `x`\nred\n:4\n",
           want_out="\n$(touch m) %s `x`\n\n$ wavecast r"),
]




FILES = "alpha.txt   beta.yaml   folder/     gamma.json"
TMUX = [
    Tmux("top level lists names and descriptions", ["wavecast ", TAB, TAB],
         ["$ wavecast"] + TOP + ["$ wavecast " + CURSOR]),
    Tmux("one match is inserted with a blank", ["wavecast v", TAB], ["$ wavecast version " + CURSOR]),
    Tmux("help topic is inserted", ["wavecast help com", TAB], ["$ wavecast help completion " + CURSOR]),
    Tmux("shells", ["wavecast completion ", TAB, TAB],
         ["$ wavecast completion"] + SHELLS + ["$ wavecast completion " + CURSOR]),
    Tmux("nothing after a shell, no file names", ["wavecast completion bash ", TAB, TAB],
         ["$ wavecast completion bash " + CURSOR]),
    Tmux("unknown word, no file names", ["wavecast x", TAB, TAB], ["$ wavecast x" + CURSOR]),
    Tmux("file names after version", ["wavecast version ", TAB, TAB],
         ["$ wavecast version", FILES, "$ wavecast version " + CURSOR]),
    Tmux("help flag forms", ["wavecast -", TAB, TAB],
         ["$ wavecast -", "--help  (help for wavecast)  -h      (help for wavecast)",
          "$ wavecast -" + CURSOR]),
    Tmux("shell subcommand flags", ["wavecast completion bash --", TAB, TAB],
         ["$ wavecast completion bash --", "--help             (help for bash)",
          "--no-descriptions  (disable completion descriptions)",
          "$ wavecast completion bash --" + CURSOR]),
    Tmux("cursor in the middle", ["wavecast ve completion"] + [LEFT] * 11 + [TAB],
         ["$ wavecast version" + CURSOR + " completion"]),
    Tmux("narrow terminal: unpadded, cut", ["wavecast ", TAB, TAB],
         ["$ wavecast", "completion  (Gener…)", "help  (Help about …)", "version  (Print th…)",
          "$ wavecast " + CURSOR], width=20),
    Tmux("no descriptions", ["wavecast ", TAB, TAB],
         ["$ wavecast", "completion  help        version", "$ wavecast " + CURSOR],
         descriptions=False),
    # The stand-in's answers.
    Tmux("colon candidate inserted whole", ["wavecast k", TAB], ["$ wavecast key:value " + CURSOR],
         answer="key:value\n:4\n"),
    Tmux("colon candidate completed after the colon", ["wavecast key:v", TAB],
         ["$ wavecast key:value " + CURSOR], answer="key:value\n:4\n"),
    Tmux("equals candidate inserted whole", ["wavecast opt=v", TAB], ["$ wavecast opt=value " + CURSOR],
         answer="opt=value\n:4\n"),
    Tmux("active help shown above the line", ["wavecast r", TAB],
         ["$ wavecast r", "Pick a colour", "", "$ wavecast r" + CURSOR],
         answer="_activeHelp_ Pick a colour\nred\nrose\n:4\n"),
    Tmux("no space", ["wavecast v", TAB], ["$ wavecast version" + CURSOR], answer="version\n:2\n"),
    Tmux("sorted without keep order", ["wavecast ", TAB, TAB],
         ["$ wavecast", "alpha  mid    zeta", "$ wavecast " + CURSOR], answer="zeta\nalpha\nmid\n:4\n"),
    Tmux("keep order", ["wavecast ", TAB, TAB],
         ["$ wavecast", "zeta   alpha  mid", "$ wavecast " + CURSOR], answer="zeta\nalpha\nmid\n:36\n"),
    Tmux("extension filter", ["wavecast ", TAB, TAB],
         ["$ wavecast", "beta.yaml   folder/     gamma.json", "$ wavecast " + CURSOR],
         answer="yaml\njson\n:8\n"),
    Tmux("directory filter", ["wavecast ", TAB], ["$ wavecast folder/" + CURSOR], answer=":16\n"),
    Tmux("error offers nothing", ["wavecast v", TAB, TAB], ["$ wavecast v" + CURSOR],
         answer="version\nvirtual\n:1\n"),
    Tmux("missing directive line", ["wavecast a", TAB], ["$ wavecast alpha " + CURSOR],
         answer="alpha\nbeta\n"),
    Tmux("failed request falls back to file names", ["wavecast ", TAB, TAB],
         ["$ wavecast", FILES, "$ wavecast " + CURSOR], answer=None),
    *harness.TYPED_WORDS_EXPANDED, harness.INSERTED_QUOTED,
    # A typed word never reaches a helper that evaluates it, nor bash's own file names, which
    # expand a "$" before a "/"; each command would leave its file in the working folder.
    *[Tmux(f"file names for {typed}, never run", ["wavecast " + typed, TAB],
           ["$ wavecast " + typed + CURSOR], answer=answer)
      for typed, answer in (("'$(touch m1)", "txt\n:8\n"), ("--cert='$(touch m2)", "txt\n:8\n"),
                            ("'$(($(touch m3)))", ":8\n"), ("'$((a[$(touch m4)]))/", "txt\n:8\n"),
                            ("'$((a[$(touch m5)]))/", ":16\n"), ("'$((a[$(touch m6)]))/", ":0\n"),
                            ("'$((a[$(touch m7)]))/", ":1\n"))],
    # A folder's name that reads as an expansion is inserted quoted, never run (it is not a path
    # from the working folder, where readline would expand it looking for it).
    Tmux("folder names inside a folder, never run", ["wavecast ", TAB],
         ["$ wavecast \\$\\(\\(a\\[\\$\\(touch\\ m11\\)\\]\\)\\) " + CURSOR],
         answer="../files/hostile\n:16\n"),
    # What bash-completion gave before stays: ~/ kept, folders beside the files, a name with a
    # blank quoted once.
    Tmux("file names of a path, folders beside them", ["wavecast ../files/", TAB, TAB],
         ["$ wavecast ../files/", "hostile/      my notes.txt  plain.txt     sub dir/",
          "$ wavecast ../files/" + CURSOR], answer="txt\n:8\n"),
    Tmux("~/ kept in the inserted name", ["wavecast ~/n", TAB], ["$ wavecast ~/notes.txt " + CURSOR],
         answer="txt\n:8\n"),
    Tmux("a name with a blank, quoted once", ["wavecast ../files/m", TAB],
         ["$ wavecast ../files/my\\ notes.txt " + CURSOR], answer="txt\n:8\n",
         runs_as=["../files/my notes.txt"]),
    Tmux("a name with a blank, inside the quote typed", ["wavecast '../files/m", TAB],
         ["$ wavecast '../files/my notes.txt' " + CURSOR], answer="txt\n:8\n",
         runs_as=["../files/my notes.txt"]),
    Tmux("folders of a path", ["wavecast ../files/", TAB, TAB],
         ["$ wavecast ../files/", "hostile/ sub dir/", "$ wavecast ../files/" + CURSOR],
         answer=":16\n"),
    Tmux("~/ folders", ["wavecast ~/d", TAB], ["$ wavecast ~/docs/" + CURSOR], answer=":16\n"),
    # A name given twice is one entry; what readline inserts never reaches a description.
    Tmux("a name given twice is inserted bare", ["wavecast l", TAB], ["$ wavecast lobby " + CURSOR],
         answer="lobby\tfirst floor A\nlobby\tfirst floor B\n:4\n"),
    Tmux("a name given twice is listed once, with its first description", ["wavecast ", TAB, TAB],
         ["$ wavecast", "dev    (Builders)       lobby  (first floor A)", "$ wavecast " + CURSOR],
         answer="lobby\tfirst floor A\ndev\tBuilders\nlobby\tfirst floor B\n:4\n"),
    Tmux("names that differ in case, readline ignoring case", [FOLD, "wavecast ", TAB, FOLD],
         ["$ wavecast Lobby" + CURSOR], answer="Lobby\tfirst floor A\nlobby\tfirst floor B\n:4\n"),
    # Control characters of the answer reach the terminal as text.
    Tmux("control characters in descriptions", ["wavecast ", TAB, TAB],
         ["$ wavecast", "a  (x^[]2;TITLE^Gy^?)  b  (p^[[2Jq\\u009b1m)", "$ wavecast " + CURSOR],
         answer="a\tx\x1b]2;TITLE\x07y\x7f\nb\tp\x1b[2Jq\u009b1m\n:4\n"),
    Tmux("control characters in active help", ["wavecast r", TAB],
         ["$ wavecast r", "x^[[2Jy\\u0085z^A", "", "$ wavecast r" + CURSOR],
         answer="_activeHelp_ x\x1b[2Jy\u0085z\x01\nred\nrose\n:4\n"),
    # A folder answer lists the folder it names, and the session is left as it was: working
    # folder, folder stack (A C B), OLDPWD, variables, options, traps.
    *[Tmux(f"folder {folder!r} listed, the session kept", [SETUP, "wavecast x ", TAB, AFTER],
           [f"$ wavecast x {inner}  # state kept" + CURSOR], answer=f"{folder}\n:16\n")
      for folder, inner in (("+1", "plus"), ("-", "dash"), ("-1", "minus"), ("-x", "lead"),
                            ("sub", "inner"))],
    Tmux("typed expansions and file names, the session kept",
         [SETUP, "wavecast $HOME --x=y '$(touch m8)/", TAB, AFTER],
         ["$ wavecast $HOME --x=y '$(touch m8)/ # state kept" + CURSOR], answer="txt\n:8\n"),
]


def word_end(line, i):
    """Where the word starting at i ends: at a blank, ":" or "=" outside quotes, a backslash
    pair, backticks and $( ... ) (which bash keeps whole), or at the end of the line."""
    quote, depth = None, 0
    while i < len(line):
        c = line[i]
        if quote == "'":
            quote = None if c == "'" else quote
        elif c == "\\":
            i += 1
        elif quote == "`":
            quote = None if c == "`" else quote
        elif c in "\"`" and quote in (None, c):
            quote = None if quote == c else c
        elif line.startswith("$(", i):
            depth += 1
            i += 1
        elif c == ")" and depth:
            depth -= 1
        elif c == "'" and quote is None:
            quote = "'"
        elif c in " :=" and quote is None and not depth:
            break
        i += 1
    return min(i, len(line))


def split_words(line, point):
    """COMP_WORDS and COMP_CWORD as bash makes them: blanks separate words, quotes and
    substitutions keep theirs whole, and each run of the word-break characters ":" and "=" is
    a word of its own."""
    spans, i = [], 0
    while i < len(line):
        if line[i] == " ":
            i += 1
            continue
        start = i
        if line[i] in ":=":
            while i < len(line) and line[i] in ":=":
                i += 1
        else:
            i = word_end(line, i)
        spans.append((start, i))
    for index, (start, end) in enumerate(spans):
        if start <= point <= end:
            return [line[s:e] for s, e in spans], index
    # The cursor follows a blank: bash adds an empty word there.
    before = sum(1 for s, _ in spans if s < point)
    words = [line[s:e] for s, e in spans]
    words.insert(before, "")
    return words, before


def start_file(sandbox, load, descriptions, standin, marker):
    """Writes the start-up file of a shell that loads the script by `load`."""
    lines = ["PS1='$ '"]
    script = sandbox.script("bash", descriptions)
    if load == "compat-dir":
        folder = os.path.dirname(sandbox.write("bash_completion.d/wavecast", script))
        lines.append(f"BASH_COMPLETION_COMPAT_DIR={shlex.quote(folder)}")
    lazy = os.path.join(sandbox.home, ".local/share/bash-completion/completions/wavecast")
    if load == "lazy":
        sandbox.write(os.path.relpath(lazy, sandbox.root), script)
    elif os.path.exists(lazy):
        os.remove(lazy)
    lines.append(f"source {BASH_COMPLETION}")
    if load == "source":
        # The help text's way; under the stand-in the real program prints the script.
        program = shlex.quote(sandbox.wavecast) if standin else "wavecast"
        flag = "" if descriptions else " --no-descriptions"
        lines.append(f"source <({program} completion bash{flag})")
    if marker:
        lines.append("__marks=0")
        lines.append("__mark() { printf '\\e]2;mark-%s\\a' $((++__marks)); }")
        lines.append("bind -x '\"\\e[24~\": __mark'")
        lines.append(STATE.replace("{ROOT}", shlex.quote(sandbox.root)))
    return sandbox.write("bashrc", "\n".join(lines) + "\n")


STATE = r"""
__state() {
    local __name
    for __name in $(compgen -v); do
        case $__name in
        _ | __* | BASH_COMMAND | BASH_LINENO | BASH_SOURCE | BASH_SUBSHELL | BASHPID | FUNCNAME | \
            LINENO | RANDOM | SRANDOM | SECONDS | EPOCHREALTIME | EPOCHSECONDS | HISTCMD | \
            PIPESTATUS | BASH_ARGC | BASH_ARGV | COMPREPLY | READLINE_*) continue ;;
        esac
        declare -p "$__name"
    done
    shopt -p
    set +o
    trap -p
    dirs -l -p
}
__setup() {
    cd {ROOT}/stack/B && dirs -c && pushd ../C >/dev/null && pushd ../A >/dev/null
    __before=$(__state)
}
__after() {
    local __now
    __now=$(__state)
    if [[ $__now == "$__before" ]]; then
        READLINE_LINE+=" # state kept"
    else
        diff <(echo "$__before") <(echo "$__now")
        READLINE_LINE+=" # state changed"
    fi
    READLINE_POINT=${#READLINE_LINE}
    cd {ROOT}/work && dirs -c
}
__fold() {
    if [[ $(bind -v) == *"completion-ignore-case on"* ]]; then
        bind 'set completion-ignore-case off'
    else
        bind 'set completion-ignore-case on'
    fi
}
bind -x '"\e[21~": __setup'
bind -x '"\e[20~": __after'
bind -x '"\e[23~": __fold'
"""


DRIVER = r"""
run_case() {
    local id=$1 registered fn
    COLUMNS=$2 COMP_TYPE=$3 COMP_CWORD=$4 COMP_LINE=$5 COMP_POINT=$6 COMP_KEY=9
    shift 6
    COMP_WORDS=("$@")
    if ! registered=$(complete -p wavecast 2>/dev/null); then
        # What bash does on the first Tab for a command without completion: run the default
        # completion, which loads the command's own and answers 124 to ask for a retry.
        registered=$(complete -p -D)
        fn=${registered##* -F }
        fn=${fn%% *}
        "$fn" wavecast "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}" >/dev/null 2>&1
        echo $? >"$R/$id.loader"
        registered=$(complete -p wavecast 2>/dev/null)
    fi
    printf '%s' "$registered" >"$R/$id.registered"
    fn=${registered##* -F }
    fn=${fn%% *}
    COMPREPLY=()
    "$fn" wavecast "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}" >"$R/$id.out" 2>"$R/$id.err"
    { echo ${#COMPREPLY[@]}; printf '%s\0' "${COMPREPLY[@]}"; } >"$R/$id.reply"
}
"""


def run_direct(sandbox, load, checker):
    results = sandbox.path("results")
    os.makedirs(results, exist_ok=True)
    before = sandbox.snapshot()
    for descriptions in (True, False):
        for standin in (False, True):
            cases = [(i, c) for i, c in enumerate(DIRECT)
                     if c.descriptions == descriptions and (c.answer != PROGRAM) == standin]
            if not cases:
                continue
            rc = start_file(sandbox, load, descriptions, standin, marker=False)
            body = [f"source {shlex.quote(rc)}", f"R={shlex.quote(results)}", DRIVER]
            for i, case in cases:
                line, point = harness.words_and_cursor(case.line)
                words, cword = split_words(line, point)
                answer = sandbox.path(f"answer.{i}")
                if isinstance(case.answer, str):
                    with open(answer, "w") as f:
                        f.write(case.answer)
                env = (f"STANDIN_ANSWER={shlex.quote(answer)} "
                       f"STANDIN_LOG={shlex.quote(sandbox.path(f'log.{i}'))}")
                if case.debug:
                    env += f" BASH_COMP_DEBUG_FILE={shlex.quote(sandbox.path('debug.log'))}"
                args = [str(i), case.columns, str(case.comp_type), str(cword), line,
                        str(point)] + words
                run = f"{env} run_case {' '.join(shlex.quote(a) for a in args)}"
                body.append(f"( {case.before}\n{run} )" if case.before else run)
            env = sandbox.env(standin)
            env.pop("STANDIN_ANSWER")
            env.pop("STANDIN_LOG")
            run = subprocess.run(["bash", "--norc", "--noprofile", "-c", "\n".join(body)], env=env,
                                 cwd=sandbox.work, capture_output=True, text=True,
                                 timeout=harness.DEADLINE * 4)
            checker.check(f"driver ran cleanly ({load}, descriptions {descriptions})",
                          (run.returncode, run.stderr), (0, ""))
            for i, case in cases:
                check_direct(sandbox, results, i, case, load, checker)
    # Only the debug case may write, and only its debug file.
    after = {k: v for k, v in sandbox.snapshot().items()
             if not k.startswith(("results/", "answer.", "log.", "bashrc", "bash_completion.d/",
                                  "home/.local/share/bash-completion/"))}
    before = {k: v for k, v in before.items()
              if not k.startswith(("bashrc", "bash_completion.d/", "home/.local/"))}
    debug = after.pop("debug.log", 0)
    checker.check("debug file fills when asked for", debug > 0, True)
    checker.check("nothing else is written", after, before)


def check_direct(sandbox, results, i, case, load, checker):
    name = f"{case.name} [{case.line!r}]"

    def read(suffix):
        path = os.path.join(results, f"{i}.{suffix}")
        return open(path).read() if os.path.exists(path) else None

    reply = read("reply")
    if reply is None:
        checker.check(name + ": the case ran", False, True)
        return
    count, _, entries = reply.partition("\n")
    got = entries.split("\0")[:int(count)]
    if case.unordered:
        got = sorted(got)
    checker.check(name, got, case.want)
    checker.check(name + ": registration", read("registered"), "complete -o default -F __start_wavecast wavecast")
    if read("loader") is not None:
        checker.check(name + ": lazy loading asks bash to retry", (load, read("loader").strip()),
                      ("lazy", "124"))
    checker.check(name + ": printed", read("out"), case.want_out)
    # Outside readline compopt refuses to work; anything else on stderr is a fault.
    stray = [l for l in read("err").splitlines() if not l.endswith(COMPOPT_OUTSIDE)]
    checker.check(name + ": no errors", stray, [])
    if case.want_args is not None:
        checker.check(name + ": request", sandbox.requests(sandbox.path(f"log.{i}")),
                      [sandbox.expand(case.want_args)])
    if case.inserts is not None:
        # What the line runs as once a reply is inserted: each reply must be one word.
        run = subprocess.run(["bash", "-c", "printf '%s\\0' " + " ".join(got)],
                             capture_output=True, text=True)
        checker.check(name + ": inserted, runs as the candidates", run.stdout.split("\0")[:-1],
                      case.inserts)


def run_tmux(sandbox, load, checker):
    def start(descriptions, standin, width):
        rc = start_file(sandbox, load, descriptions, standin, marker=True)
        argv = ["bash", "--noprofile", "--rcfile", rc, "-i"]
        return harness.Terminal(sandbox, argv, sandbox.env(standin), width=width)

    harness.add_named_files(sandbox)
    harness.run_terminal_cases(sandbox, TMUX, start, checker, ignore=(
        "bashrc", "bash_completion.d/", "home/.local/share/bash-completion/", "home/.bash_history"))
    harness.check_fifo_debug_file(sandbox, lambda env: harness.Terminal(
        sandbox, ["bash", "--noprofile", "--rcfile", start_file(sandbox, load, True, True, True), "-i"],
        sandbox.env(True, **env)), checker)


def main():
    args = harness.parse_args(["source", "compat-dir", "lazy"])
    harness.require("bash", *(["tmux"] if args.ask == "tmux" else []))
    if not os.path.exists(BASH_COMPLETION):
        harness.skip("the bash-completion package is not installed")
    sandbox = harness.Sandbox(args)
    checker = harness.Checker()
    try:
        (run_direct if args.ask == "direct" else run_tmux)(sandbox, args.load, checker)
    finally:
        sandbox.close()
    return checker.finish()


if __name__ == "__main__":
    sys.exit(main())
