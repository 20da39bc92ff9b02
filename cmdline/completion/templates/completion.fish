
function __%[1]s_debug
    set -l file "$BASH_COMP_DEBUG_FILE"
    # Only a regular file, or none yet: a FIFO would block the Tab press and a device take the
    # line.
    if test -n "$file"; and begin; test -f "$file"; or not test -e "$file"; end
        echo "$argv" >> $file
    end
end

# Prints the candidate lines of the program's answer, then its directive line.
function __%[1]s_perform_completion
    __%[1]s_debug "========= completion of "(commandline -cp)" ========="

    # Each token becomes one request word, its quotes removed and nothing expanded, so that
    # nothing typed is run; a quoted line break stays inside its word. Both readings end with
    # the line break that commandline prints, as a token of its own or, in an open quote, at the
    # end of the last word: the tokens of the cursor's token are the last ones of the line.
    commandline -pc | read --local --null --array --tokenize args
    commandline -ct | read --local --null --array --tokenize current
    set -e args[(math (count $args) - (count $current) + 1)..-1]
    set -l lastArg (string collect -- $current[1])
    __%[1]s_debug "args: $args"
    __%[1]s_debug "last arg: $lastArg"

    # fish cannot show active help, so the program is told to send none. The program as
    # typed, so that a function or a path to the program works.
    __%[1]s_debug "Calling $args[1] %[3]s $args[2..-1] $lastArg"
    set -l results (%[10]s=0 $args[1] %[3]s $args[2..-1] "$lastArg" 2> /dev/null)

    # Blank lines after the directive line would hide it.
    while set -q results[1]; and string match -qr '^\s*$' -- $results[-1]
        set -e results[-1]
    end

    set -l directiveLine $results[-1]
    set -e results[-1]
    __%[1]s_debug "directive line: $directiveLine"

    # For --flag=value fish replaces the whole token, so the flag part goes in front.
    set -l flagPrefix (string match -r -- '-.*=' "$lastArg")

    # Control characters in a description are shown, not handed to the terminal: C0 characters
    # but the tab, and DEL, in caret form, C1 characters as \u0085-style escapes. Guarded here
    # and below: without strings to work on, string would read standard input.
    set -l controls '\t.*[\x01-\x08\x0b-\x1f\x7f-\x{9f}]'
    if set -q results[1]; and string match -qr -- $controls $results
        set -l carets '@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_'
        for i in (seq (count $results))
            string match -qr -- $controls $results[$i]; or continue
            set -l parts (string split --max 1 -- \t $results[$i])
            for code in (seq 1 8) (seq 11 31) 127 (seq 128 159)
                set -l shown (printf '\\\\u%%04x' $code)
                set -l char (string unescape -- $shown)
                if test $code -lt 32
                    set shown '^'(string sub --start (math $code + 1) --length 1 -- $carets)
                else if test $code -eq 127
                    set shown '^?'
                end
                set parts[2] (string replace --all -- $char $shown $parts[2])
            end
            set results[$i] $parts[1]\t$parts[2]
        end
    end

    # A name that the answer repeats is offered once, with its first description: each name
    # seen is a variable of this function.
    set -l keys
    if set -q results[1]
        set keys (string replace -r -- '\t.*' '' $results | string escape --style=var)
    end
    for i in (seq (count $results))
        set -q __%[1]s_seen_$keys[$i]; and continue
        set -f __%[1]s_seen_$keys[$i]
        printf "%%s%%s\n" "$flagPrefix" "$results[$i]"
    end
    printf "%%s\n" "$directiveLine"
end

# One request serves both completion rules below; the cache lives until the rule registered
# first clears it.
function __%[1]s_perform_completion_once
    if test -n "$__%[1]s_perform_completion_once_result"
        __%[1]s_debug "Answer already cached"
        return 0
    end
    set --global __%[1]s_perform_completion_once_result (__%[1]s_perform_completion)
    if test -z "$__%[1]s_perform_completion_once_result"
        __%[1]s_debug "No answer"
        return 1
    end
    return 0
end

function __%[1]s_clear_perform_completion_once_result
    __%[1]s_debug "Clearing the cached answer"
    set --erase __%[1]s_perform_completion_once_result
end

function __%[1]s_requires_order_preservation
    __%[1]s_perform_completion_once
    if test -z "$__%[1]s_perform_completion_once_result"
        return 1
    end
    set -l directive (string sub --start 2 -- "$__%[1]s_perform_completion_once_result[-1]")
    string match -qr '^[0-9]+$' -- "$directive"; or set directive 0
    set -l shellCompDirectiveKeepOrder %[9]d
    if test (math "floor($directive / $shellCompDirectiveKeepOrder) %% 2") -eq 1
        __%[1]s_debug "Keeping the program's order"
        return 0
    end
    return 1
end

# Fills __%[1]s_comp_results; failure tells fish to complete file names instead.
function __%[1]s_prepare_completions
    set --erase __%[1]s_comp_results
    __%[1]s_perform_completion_once
    if test -z "$__%[1]s_perform_completion_once_result"
        __%[1]s_debug "No answer: file names"
        return 1
    end

    # The last line without its ":"; an empty or unreadable directive counts as 0.
    set -l directive (string sub --start 2 -- "$__%[1]s_perform_completion_once_result[-1]")
    string match -qr '^[0-9]+$' -- "$directive"; or set directive 0
    set --global __%[1]s_comp_results $__%[1]s_perform_completion_once_result[1..-2]
    __%[1]s_debug "directive $directive, candidates: $__%[1]s_comp_results"

    set -l shellCompDirectiveError %[4]d
    set -l shellCompDirectiveNoSpace %[5]d
    set -l shellCompDirectiveNoFileComp %[6]d
    set -l shellCompDirectiveFilterFileExt %[7]d
    set -l shellCompDirectiveFilterDirs %[8]d

    set -l compErr (math "floor($directive / $shellCompDirectiveError) %% 2")
    set -l nospace (math "floor($directive / $shellCompDirectiveNoSpace) %% 2")
    set -l nofiles (math "floor($directive / $shellCompDirectiveNoFileComp) %% 2")
    set -l filefilter (math "floor($directive / $shellCompDirectiveFilterFileExt) %% 2")
    set -l dirfilter (math "floor($directive / $shellCompDirectiveFilterDirs) %% 2")

    if test $compErr -eq 1
        __%[1]s_debug "Error directive"
        return 1
    end

    if test $filefilter -eq 1; or test $dirfilter -eq 1
        __%[1]s_debug "Filtered file names are not offered in fish: all file names"
        return 1
    end

    if test $nospace -eq 1; or test $nofiles -eq 0
        # fish would match on its own, but here we must know what matches: the cursor's token
        # read as above.
        commandline -ct | read --local --null --array --tokenize current
        set -l prefix (string collect -- $current[1] | string escape --style=regex | string collect)
        # Guarded: without strings to match, string would read standard input.
        if set -q __%[1]s_comp_results[1]
            set --global __%[1]s_comp_results (string match -r -- "^$prefix.*" $__%[1]s_comp_results)
        end
        set -l numComps (count $__%[1]s_comp_results)
        __%[1]s_debug "$numComps candidates match $prefix"

        if test $numComps -eq 1; and test $nospace -eq 1
            set -l value (string split --max 1 -- \t $__%[1]s_comp_results[1])[1]
            # After these characters fish adds no blank anyway.
            if not string match -qr -- '[@=/:.,]$' "$value"
                # Two candidates keep fish from completing fully, so it adds no blank.
                set --global __%[1]s_comp_results $value $value.
            end
        end

        if test $numComps -eq 0; and test $nofiles -eq 0
            __%[1]s_debug "No candidates: file names"
            return 1
        end
    end
    return 0
end

# Let fish load now whatever completions another file defines for the program, so that the
# erase below removes them rather than them being loaded later over these.
if type -q "%[2]s"
    complete --do-complete "%[2]s " > /dev/null 2>&1
end
complete -c %[2]s -e

# fish evaluates the rules of a command last registered first, so this one runs after the two
# below and the next completion asks the program anew.
complete -c %[2]s -n '__%[1]s_clear_perform_completion_once_result'
complete -c %[2]s -n 'not __%[1]s_requires_order_preservation; and __%[1]s_prepare_completions' \
    -f -a '$__%[1]s_comp_results'
complete -k -c %[2]s -n '__%[1]s_requires_order_preservation; and __%[1]s_prepare_completions' \
    -f -a '$__%[1]s_comp_results'
