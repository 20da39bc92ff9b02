# xonsh completion for %-36[1]s -*- shell-script -*-
#
# A contextual completer for %[1]s that asks the program itself on every Tab press. Everything
# it needs lives inside one function, so loading it leaves no names in the session.


def __%[2]s_add_completer():
    import ast
    import os
    import re
    import signal
    import subprocess

    from xonsh.completers.completer import add_one_completer
    from xonsh.completers.tools import RichCompletion, contextual_command_completer
    from xonsh.parsers.completion_context import CommandArg

    shellCompDirectiveError = %[4]d
    shellCompDirectiveNoSpace = %[5]d
    shellCompDirectiveNoFileComp = %[6]d
    shellCompDirectiveFilterFileExt = %[7]d
    shellCompDirectiveFilterDirs = %[8]d

    def debug(*message):
        path = __xonsh__.env.get("BASH_COMP_DEBUG_FILE", "")
        # Anything there that is not a plain file (a FIFO would block) gets no line.
        if not path or (os.path.lexists(path) and not os.path.isfile(path)):
            return
        with open(path, "a") as f:
            print(*message, file=f)

    def word(arg):
        # A typed word as xonsh reads a string literal, with nothing run or expanded: a
        # formatted or path string, or a word without quotes, goes as typed.
        text = arg.opening_quote + arg.value + arg.closing_quote
        if arg.opening_quote and not re.search("[fFpP]", arg.opening_quote):
            try:
                value = ast.literal_eval(text)
                if isinstance(value, str):
                    return value
            except (SyntaxError, ValueError):
                pass
        return arg.value

    def quote(name):
        # A name as xonsh reads it back as one word: a string literal unless it is plain.
        if re.fullmatch(r"[A-Za-z0-9_./:=+,-]+", name):
            return name
        return repr(name)

    def visible(text):
        # Control characters as the terminal cannot take them: ^X for 0x00-0x1F (tab kept) and
        # ^? for 0x7F, \u0085-style for U+0080-U+009F.
        def one(match):
            code = ord(match.group())
            if code == 0x7F:
                return "^?"
            if code < 0x20:
                return "^" + chr(code + 0x40)
            return "\\u{:04x}".format(code)

        return re.sub("[\x00-\x08\x0a-\x1f\x7f\x80-\x9f]", one, text)

    def request(program, words):
        # The program's answer, or None when it has not answered in 10 seconds: then it is ended
        # with all that it started.
        env = __xonsh__.env.detype()
        # xonsh has no place for active help, so the program is told to send none.
        env["%[10]s"] = "0"
        try:
            process = subprocess.Popen([program, "%[3]s", *words], env=env,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                       stderr=subprocess.DEVNULL, start_new_session=True)
        except OSError as error:
            debug("Could not run the program:", error)
            return ""
        try:
            out, _ = process.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.communicate()
            return None
        return out.decode("utf-8", "replace")

    def files(typed, extensions):
        # The folders (ending in "/") of the folder that the typed word names that begin with
        # the rest of the word, and its files with one of the extensions when there are any.
        head, tail = os.path.split(typed)
        try:
            entries = list(os.scandir(os.path.expanduser(head) if head else "."))
        except OSError:
            return []
        found = []
        for entry in entries:
            if not entry.name.startswith(tail) or (entry.name.startswith(".") and not tail):
                continue
            path = os.path.join(head, entry.name)
            if entry.is_dir():
                found.append(path + "/")
            elif extensions and entry.name.endswith(extensions):
                found.append(path)
        return sorted(found)

    @contextual_command_completer
    def complete(context):
        """completes %[1]s by asking it"""
        if context.arg_index < 1 or not context.args:
            return None
        program = context.args[0].value
        if os.path.basename(program) != "%[1]s":
            return None
        words = [word(arg) for arg in context.args[1:context.arg_index]]
        # The word being completed, its quote closed at the cursor.
        quote_mark = context.opening_quote.lstrip("rRbBfFpP")
        current = word(CommandArg(context.prefix, context.opening_quote, quote_mark))
        words.append(current)
        debug("========= completion of", words, "=========")
        # The whole word before the cursor is replaced, quote included, and for --flag=value the
        # flag part goes in front.
        replaced = len(context.raw_prefix)
        flag_prefix = re.match("-[^=]*=", current)
        flag_prefix = flag_prefix.group() if flag_prefix else ""
        value = current[len(flag_prefix):]

        debug("Calling", program, "%[3]s", words)
        out = request(program, words)
        if out is None:
            debug("No answer within 10 seconds: the request was ended")
            raise StopIteration
        lines = out.split("\n")
        while lines and not lines[-1].strip():
            lines.pop()
        directive = 0
        if lines and lines[-1].startswith(":"):
            try:
                directive = int(lines[-1][1:])
            except ValueError:
                directive = 0
            lines.pop()
        debug("directive", directive, len(lines), "lines")
        if directive & shellCompDirectiveError:
            debug("Error directive: nothing offered")
            raise StopIteration

        # The first of repeated names, with its description; a line that still carries the
        # active-help marker is not a candidate.
        candidates = {}
        for line in lines:
            if not line or line.startswith("%[11]s"):
                continue
            name, _, description = line.partition("\t")
            candidates.setdefault(name, description)

        def completion(name, description="", space=True):
            return RichCompletion(quote(flag_prefix + name), prefix_len=replaced,
                                  display=visible(flag_prefix + name),
                                  description=visible(description), append_space=space,
                                  append_closing_quote=False)

        if directive & shellCompDirectiveFilterFileExt:
            extensions = tuple("." + e for e in candidates)
            found = files(value, extensions)
            return set(completion(path, space=path[-1] != "/") for path in found)
        if directive & shellCompDirectiveFilterDirs:
            if candidates:
                # The folders inside the one named, listed without going there.
                inside = os.path.join(next(iter(candidates)), "")
                found = [path[len(inside):] for path in files(inside + value, None)]
            else:
                found = files(value, None)
            return set(completion(path, space=False) for path in found)

        matching = [(n, d) for n, d in candidates.items() if n.startswith(value)]
        if not matching:
            if directive & shellCompDirectiveNoFileComp:
                raise StopIteration
            debug("No candidates: file names")
            return None
        space = not directive & shellCompDirectiveNoSpace
        return {completion(n, d, space) for n, d in matching}

    add_one_completer("%[1]s", complete, "start")


__%[2]s_add_completer()
del __%[2]s_add_completer
