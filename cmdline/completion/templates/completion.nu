# nushell completion for %-36[1]s -*- shell-script -*-
#
# An extern for %[1]s whose completer asks the program itself on every Tab press; nushell's
# external completer, which belongs to the user, is left alone. nushell sources only files:
# save this script to one and `source` it from config.nu.

def __%[2]s_debug [message: string] {
    let file = ($env.BASH_COMP_DEBUG_FILE? | default "")
    if ($file | is-empty) {
        return
    }
    # Anything there that is not a plain file (a FIFO would block) gets no line.
    if ($file | path exists) and (($file | path type) != "file") {
        return
    }
    $"($message)\n" | save --append $file
}

# One typed word as nushell hands it to an external program, with nothing expanded: quotes
# removed, the escapes of double quotes applied, and a quote that the cursor leaves open closed.
def __%[2]s_word [text: string] {
    if ($text =~ "^r#*'") {
        let hashes = ($text | str substring 1.. | parse --regex "^(?<h>#*)" | get h.0)
        let body = ($text | str substring (2 + ($hashes | str length)).. )
        let close = $"'($hashes)"
        return (if ($body | str ends-with $close) { $body | str substring ..<(($body | str length) - ($close | str length)) } else { $body })
    }
    if not ($text =~ "[\"'`]") {
        return $text
    }
    mut out = ""
    mut quote = ""
    mut escaped = false
    mut unicode = false
    mut hex = ""
    for c in ($text | split chars) {
        if $unicode {
            if $c == "}" {
                $out += (try { char --unicode $hex } catch { "" })
                $unicode = false
            } else if $c != "{" {
                $hex += $c
            }
        } else if $escaped {
            $escaped = false
            match $c {
                "n" => { $out += "\n" }
                "t" => { $out += "\t" }
                "r" => { $out += "\r" }
                "e" => { $out += (char --unicode 1b) }
                "a" => { $out += (char --unicode 7) }
                "b" => { $out += (char --unicode 8) }
                "f" => { $out += (char --unicode c) }
                "0" => { $out += (char --unicode 0) }
                "u" => { $unicode = true; $hex = "" }
                _ => { $out += $c }
            }
        } else if $quote == "\"" and $c == "\\" {
            $escaped = true
        } else if $quote != "" {
            if $c == $quote { $quote = "" } else { $out += $c }
        } else if $c in ["\"", "'", "`"] {
            $quote = $c
        } else {
            $out += $c
        }
    }
    $out
}

# The code of a control character: one byte, or U+0080-U+009F, whose second byte it is.
def __%[2]s_code [c: string] {
    let bytes = ($c | encode utf-8)
    if ($bytes | length) == 1 { $bytes | into int } else { $bytes | bytes at 1..1 | into int }
}

def __%[2]s_hex [code: int] {
    $code | format number | get lowerhex | str substring 2.. | fill --alignment right --character "0" --width 4
}

# A name as nushell reads it back as one word, with nothing expanded (no glob, no ~) and no
# control character in the line.
def __%[2]s_quote [name: string] {
    if ($name =~ '^[A-Za-z0-9_./:=+,@%%-]+$') {
        $name
    } else if ($name =~ "['\\p{Cc}]") {
        let escaped = ($name | split chars | each {|c|
            if $c == "\\" { "\\\\" } else if $c == "\"" { "\\\"" } else if ($c =~ '\p{Cc}') {
                $"\\u{(__%[2]s_hex (__%[2]s_code $c))}"
            } else { $c }
        } | str join)
        $"\"($escaped)\""
    } else {
        $"'($name)'"
    }
}

# Control characters as the terminal cannot take them: ^X for 0x00-0x1F (tab kept) and ^? for
# 0x7F, \u0085-style for U+0080-U+009F.
def __%[2]s_visible [text: string] {
    if not ($text =~ '[\x00-\x08\x0a-\x1f\x7f\x{80}-\x{9f}]') {
        return $text
    }
    $text | split chars | each {|c|
        if not ($c =~ '^[\x00-\x08\x0a-\x1f\x7f\x{80}-\x{9f}]$') {
            $c
        } else {
            let code = (__%[2]s_code $c)
            if $code == 127 { "^?" } else if $code < 32 { $"^(char --integer ($code + 64))" } else { $"\\u(__%[2]s_hex $code)" }
        }
    } | str join
}

# Asks the program, ending it when it has not answered in 10 seconds: nushell cannot interrupt a
# completer. null when it had to be ended.
def __%[2]s_request [words: list<string>] {
    let tag = (random int 1..2147483647)
    let job = (job spawn {
        let answer = (try {
            let out = (with-env {%[10]s: "0"} { run-external "%[1]s" "%[3]s" ...$words | complete } | get stdout)
            # Bytes that are not UTF-8 come as binary; they are shown as replacement characters.
            if ($out | describe) == "binary" { $out | decode utf-8 } else { $out }
        } catch { "" })
        $answer | job send --tag $tag 0
    })
    try {
        job recv --tag $tag --timeout 10sec
    } catch {
        try { job kill $job }
        # An answer that came while the job was being ended is not left in the mailbox.
        try { job recv --tag $tag --timeout 0sec }
        null
    }
}

# The completer of the extern below: `spans` are the command's words up to the cursor as typed,
# the last one being completed. The records' values are inserted as they stand.
def __%[2]s_complete [spans: list<string>] {
    __%[2]s_debug $"========= completion of ($spans | to nuon) ========="
    let shellCompDirectiveError = %[4]d
    let shellCompDirectiveNoSpace = %[5]d
    let shellCompDirectiveNoFileComp = %[6]d
    let shellCompDirectiveFilterFileExt = %[7]d
    let shellCompDirectiveFilterDirs = %[8]d
    let shellCompDirectiveKeepOrder = %[9]d

    let typed = ($spans | skip 1)
    if ($typed | is-empty) {
        return null
    }
    # nushell hands over an expression such as (…), [ ] or $env.HOME in pieces, so such a line
    # cannot be told as words: rather nothing than the wrong position.
    if ($typed | any {|s| $s =~ '^[$(){}\[\]]' }) {
        __%[2]s_debug "An expression among the words: nothing offered"
        return []
    }
    let words = ($typed | each {|s| __%[2]s_word $s })
    let current = ($words | last)
    # For --flag=value the whole word is replaced, so the flag part goes in front.
    let flagPrefix = ($current | parse --regex '^(?<p>-[^=]*=)' | get -o p.0 | default "")
    let value = ($current | str substring ($flagPrefix | str length)..)

    __%[2]s_debug $"Calling %[1]s %[3]s ($words | to nuon)"
    let out = (__%[2]s_request $words)
    if $out == null {
        __%[2]s_debug "No answer within 10 seconds: the request was ended"
        return []
    }
    mut lines = ($out | lines)
    while ($lines | is-not-empty) and ($lines | last | str trim | is-empty) {
        $lines = ($lines | drop)
    }
    mut directive = 0
    if ($lines | is-not-empty) and ($lines | last | str starts-with ":") {
        $directive = (try { $lines | last | str substring 1.. | into int } catch { 0 })
        $lines = ($lines | drop)
    }
    __%[2]s_debug $"directive ($directive), ($lines | length) lines"
    if ($directive bit-and $shellCompDirectiveError) != 0 {
        __%[2]s_debug "Error directive: nothing offered"
        return []
    }

    # The first of repeated names, with its description; fish-style active help is not asked
    # for, and a line that still carries its marker is not a candidate.
    let candidates = ($lines
        | where {|l| $l != "" and not ($l | str starts-with "%[11]s") }
        | each {|l| $l | split row -n 2 "\t" | {name: $in.0, description: ($in.1? | default "")} }
        | uniq-by name)

    if ($directive bit-and $shellCompDirectiveFilterFileExt) != 0 {
        # nushell's own path completion of the word, kept to folders and the extensions given.
        let extensions = ($candidates | get name)
        let raw = ($spans | last | str substring ($flagPrefix | str length)..)
        return ($raw | commandline complete --type path --detailed | reject -o span | where {|c|
            let shown = ($c.display_override? | default $c.value)
            $c.kind == "directory" or ($extensions | any {|e| $shown | str ends-with $".($e)" })
        } | each {|c| $c | update value $"($flagPrefix)($c.value)" })
    }
    if ($directive bit-and $shellCompDirectiveFilterDirs) != 0 {
        if ($candidates | is-empty) {
            let raw = ($spans | last | str substring ($flagPrefix | str length)..)
            return ($raw | commandline complete --type path --detailed | reject -o span
                | where kind == "directory" | each {|c| $c | update value $"($flagPrefix)($c.value)" })
        }
        # The folders inside the one named, listed without going there.
        let folder = ($candidates | first | get name)
        let names = (try { ls --all $folder | where type == dir | get name | each {|p| $p | path basename } } catch { [] })
        return ($names | where {|n| $n | str starts-with $value } | sort | each {|n|
            {value: $"($flagPrefix)(__%[2]s_quote $"($n)/")", display_override: (__%[2]s_visible $"($n)/")}
        })
    }

    let suffix = if ($directive bit-and $shellCompDirectiveNoSpace) != 0 { "" } else { " " }
    mut matching = ($candidates | where {|c| $c.name | str starts-with $value })
    if ($directive bit-and $shellCompDirectiveKeepOrder) == 0 {
        $matching = ($matching | sort-by name)
    }
    if ($matching | is-empty) and ($directive bit-and $shellCompDirectiveNoFileComp) == 0 {
        __%[2]s_debug "No candidates: nushell's file names"
        return null
    }
    $matching | each {|c|
        let record = {
            value: $"($flagPrefix)(__%[2]s_quote $c.name)($suffix)"
            display_override: (__%[2]s_visible $"($flagPrefix)($c.name)")
        }
        if $c.description == "" { $record } else { $record | insert description (__%[2]s_visible $c.description) }
    }
}

@complete "__%[2]s_complete"
extern "%[1]s" []
