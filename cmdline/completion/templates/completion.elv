# elvish completion for %-36[1]s -*- shell-script -*-
#
# An argument completer for %[1]s that asks the program itself on every Tab press. Load it with
# eval; its helpers stay inside the completer and leave the session's namespace alone.

use path
use re
use str

fn debug {|@message|
    var file = $E:BASH_COMP_DEBUG_FILE
    if (eq $file '') {
        return
    }
    # Anything there that is not a plain file (a FIFO would block) gets no line.
    if (and ?(path:eval-symlinks $file >/dev/null 2>&1) (not (path:is-regular &follow-symlink $file))) {
        return
    }
    echo $@message >> $file
}

fn has-bit {|directive bit|
    >= (%% $directive (* 2 $bit)) $bit
}

# Control characters as the terminal cannot take them: ^X for 0x00-0x1F (tab kept) and ^? for
# 0x7F, \u0085-style for U+0080-U+009F.
fn visible {|text|
    if (not (re:match '[\x00-\x08\x0a-\x1f\x7f\x{80}-\x{9f}]' $text)) {
        put $text
        return
    }
    str:join '' [(str:split '' $text | each {|c|
        var code = (str:to-codepoints $c)
        if (or (< $code 9) (and (> $code 9) (< $code 32))) {
            put '^'(str:from-codepoints (+ $code 64))
        } elif (== $code 127) {
            put '^?'
        } elif (and (>= $code 128) (< $code 160)) {
            put '\u00'(printf '%%x' $code)
        } else {
            put $c
        }
    })]
}

# How many words the command that the cursor is in holds before it, the word being completed
# included: elvish passes only the words it can evaluate without running anything, so a line
# with (…) among its words holds more than arrive. Regular expressions rather than a loop over
# the characters, which costs elvish tens of milliseconds.
fn words-typed {|text|
    # Quoted text, closed or left open by the cursor, and comments are parts of words.
    set text = (re:replace '''[^'']*(''|$)|"(\\.|[^"\\])*("|$)' x $text)
    set text = (re:replace '(^|[ \t\n;|])#[^\n]*' '$1' $text)
    # A closed bracket is part of a word; the cursor is inside the last one left open.
    while (re:match '\([^(){}\[\]]*\)|\{[^(){}\[\]]*\}|\[[^(){}\[\]]*\]' $text) {
        set text = (re:replace '\([^(){}\[\]]*\)|\{[^(){}\[\]]*\}|\[[^(){}\[\]]*\]' x $text)
    }
    set text = (re:replace '(?s)^.*[(){}\[\];|\n]' '' $text)
    var count = (count [(re:find '[^ \t]+' $text)])
    if (re:match '(^|[ \t])$' $text) {
        set count = (+ $count 1)
    }
    put $count
}

set edit:completion:arg-completer[%[1]s] = {|@words|
    debug '========= completion of' (to-string $words) '========='
    var shellCompDirectiveError = %[4]d
    var shellCompDirectiveNoSpace = %[5]d
    var shellCompDirectiveNoFileComp = %[6]d
    var shellCompDirectiveFilterFileExt = %[7]d
    var shellCompDirectiveFilterDirs = %[8]d

    var typed = (words-typed $edit:current-command[..$edit:-dot])
    if (!= $typed (count $words)) {
        debug 'The line holds '$typed' words, '(count $words)' arrived: nothing offered'
        return
    }
    var current = $words[-1]
    # For --flag=value the whole word is replaced, so the flag part goes in front.
    var flagPrefix = ''
    if (re:match '^-[^=]*=' $current) {
        set flagPrefix = (re:find '^-[^=]*=' $current)[text]
    }
    var value = $current[(count $flagPrefix)..]

    # The program as typed, so that a path to it works; elvish has ended it when Ctrl-C was
    # pressed.
    var request = $words[1..]
    debug 'Calling' $words[0] %[3]s $@request
    var out = (try {
        (external $words[0]) %[3]s $@request 2>/dev/null </dev/null | slurp
    } catch {
        put ''
    })
    var lines = [(str:split "\n" $out)]
    while (and (> (count $lines) 0) (eq (str:trim-space $lines[-1]) '')) {
        set lines = $lines[..-1]
    }
    var directive = 0
    if (and (> (count $lines) 0) (str:has-prefix $lines[-1] ':')) {
        set directive = (try { num $lines[-1][1..] } catch { put 0 })
        set lines = $lines[..-1]
    }
    debug 'directive' $directive', '(count $lines)' lines'
    if (has-bit $directive $shellCompDirectiveError) {
        debug 'Error directive: nothing offered'
        return
    }

    # Active help is shown above the line; of repeated names the first is offered.
    var candidates = []
    var seen = [&]
    for line $lines {
        if (str:has-prefix $line '%[11]s') {
            var help = $line[(count '%[11]s')..]
            if (not-eq $help '') {
                edit:notify (visible $help)
            }
            continue
        }
        var name description = $line ''
        if (str:contains $line "\t") {
            set name description = (str:split &max=2 "\t" $line)
        }
        if (or (eq $name '') (has-key $seen $name)) {
            continue
        }
        set seen[$name] = $true
        set candidates = [$@candidates [$name $description]]
    }

    if (has-bit $directive $shellCompDirectiveFilterFileExt) {
        # elvish's own file names of the word, kept to folders and the extensions given.
        var extensions = [(each {|c| put '.'$c[0] } $candidates)]
        edit:complete-filename $value | each {|c|
            var stem = $c[stem]
            if (or (str:has-suffix $stem /) (has-value [(each {|e| str:has-suffix $stem $e } $extensions)] $true)) {
                edit:complex-candidate $flagPrefix$stem &code-suffix=$c[code-suffix] &display=(visible $flagPrefix$stem)
            }
        }
        return
    }
    if (has-bit $directive $shellCompDirectiveFilterDirs) {
        if (== (count $candidates) 0) {
            edit:complete-filename $value | each {|c|
                if (str:has-suffix $c[stem] /) {
                    edit:complex-candidate $flagPrefix$c[stem] &code-suffix='' &display=(visible $flagPrefix$c[stem])
                }
            }
            return
        }
        # The folders inside the one named, listed without going there.
        var folder = $candidates[0][0]
        for sub [(put $folder/*[match-hidden][type:dir][nomatch-ok])] {
            var name = (path:base $sub)/
            edit:complex-candidate $flagPrefix$name &code-suffix='' &display=(visible $flagPrefix$name)
        }
        return
    }

    if (== (count $candidates) 0) {
        if (not (has-bit $directive $shellCompDirectiveNoFileComp)) {
            debug 'No candidates: file names'
            edit:complete-filename $current
        }
        return
    }
    var suffix = ' '
    if (has-bit $directive $shellCompDirectiveNoSpace) {
        set suffix = ''
    }
    for c $candidates {
        var display = (visible $flagPrefix$c[0])
        if (not-eq $c[1] '') {
            set display = $display' ('(visible $c[1])')'
        }
        edit:complex-candidate $flagPrefix$c[0] &code-suffix=$suffix &display=$display
    }
}
