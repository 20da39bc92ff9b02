#compdef %[1]s
compdef _%[1]s %[1]s

# zsh completion for %-36[1]s -*- shell-script -*-

__%[1]s_debug()
{
    local file="$BASH_COMP_DEBUG_FILE"
    # Only a regular file, or none yet: appending to a FIFO or a device could block Tab.
    if [[ -n ${file} && (-f ${file} || ! -e ${file}) ]]; then
        echo "$*" >> "${file}"
    fi
}

# Sets shown to $1 with its control characters in a form the terminal prints instead of obeying:
# the bytes 0x00 to 0x1F but tab, and 0x7F, as "^" and a character ("^[", "^?"), and U+0080 to
# U+009F as "\u0080" to "\u009f".
__%[1]s_shown()
{
    emulate -L zsh
    shown=$1
    # Most texts hold none; only those are read byte by byte, whatever the locale.
    if [[ ${shown} != *[[:cntrl:]]* && ${shown} != *$'\xc2'* ]]; then
        return
    fi
    setopt no_multibyte
    local text=$1 char carets='@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_'
    integer i code
    shown=
    for ((i = 1; i <= ${#text}; i++)); do
        char=${text[i]}
        code=$((#char))
        if (((code < 32 && code != 9) || code == 127)); then
            char="^${carets[code + 1]:-?}"
        elif ((code == 0xc2)) && [[ ${text[i + 1]} == [$'\x80'-$'\x9f'] ]]; then
            char=${text[i + 1]}
            printf -v char '\\u%%04x' $((#char))
            ((i++))
        fi
        shown+=${char}
    done
}

# Sets word to what zsh would make of the typed word $1 when it holds nothing but quotes,
# backslashes, a leading ~ and $NAME or ${NAME}; a word with any other expansion stays as typed,
# so that nothing typed is run. An unclosed quote counts as closed.
__%[1]s_word()
{
    # The caller's BASH_REMATCH would move the matches out of MATCH and match.
    emulate -L zsh
    setopt no_bash_rematch
    local typed=$1 char quote= name MATCH MBEGIN MEND
    local -a match mbegin mend
    integer i=1
    word=
    if [[ ${typed} == \~ || ${typed} == \~/* ]]; then
        word=${HOME}
        i=2
    fi
    while ((i <= ${#typed})); do
        char=${typed[i]}
        ((i++))
        if [[ ${quote} == "'" ]]; then
            if [[ ${char} == "'" ]]; then
                quote=
            else
                word+=${char}
            fi
        elif [[ ${char} == "\\" ]]; then
            char=${typed[i]}
            ((i++))
            # Between double quotes a backslash escapes only these four.
            if [[ ${quote} == '"' && ${char} != [\$\`\"\\] ]]; then
                word+="\\"
            fi
            word+=${char}
        elif [[ ${char} == '"' ]]; then
            if [[ -n ${quote} ]]; then
                quote=
            else
                quote='"'
            fi
        elif [[ ${char} == "'" && -z ${quote} ]]; then
            quote="'"
        elif [[ ${char} == '$' ]]; then
            if [[ ${typed[i,-1]} =~ '^\{([A-Za-z_][A-Za-z0-9_]*)\}' ]]; then
                name=${match[1]}
                ((i += ${#name} + 2))
            elif [[ ${typed[i,-1]} =~ '^[A-Za-z_][A-Za-z0-9_]*' ]] &&
                [[ ${typed[i+${#MATCH}]} != [\[:] ]]; then
                # Not followed by a subscript or a modifier, which zsh would apply.
                name=${MATCH}
                ((i += ${#name}))
            else
                word=${typed}
                return
            fi
            word+=${(P)name}
        elif [[ ${char} == '`' || (-z ${quote} && ${char} == [\(\)\<\>]) ]]; then
            word=${typed}
            return
        else
            word+=${char}
        fi
    done
}

_%[1]s()
{
    local shellCompDirectiveError=%[3]d
    local shellCompDirectiveNoSpace=%[4]d
    local shellCompDirectiveNoFileComp=%[5]d
    local shellCompDirectiveFilterFileExt=%[6]d
    local shellCompDirectiveFilterDirs=%[7]d
    local shellCompDirectiveKeepOrder=%[8]d

    local lastParam lastChar out directive lastLine line comp typed word name shown
    local -a flagPrefix noSpace keepOrder completions names request BASH_REMATCH
    local -A seen

    __%[1]s_debug
    __%[1]s_debug "========= completion of ${words[*]} (word ${CURRENT}) ========="

    # Only the words up to the cursor count, so the middle of a line completes too.
    words=("${(@)words[1,CURRENT]}")

    lastParam=${words[-1]}
    lastChar=${lastParam[-1]}
    __%[1]s_debug "lastParam ${lastParam}, lastChar ${lastChar}"

    # For --flag=value the candidates are values; the flag part must stay in front of them.
    setopt local_options BASH_REMATCH
    if [[ ${lastParam} =~ '-.*=' ]]; then
        flagPrefix=(-P "${BASH_REMATCH[1]}")
    fi

    # Each typed word becomes one request word; the word at the cursor is empty only when
    # the cursor follows a blank, and that case has its own empty word below.
    request=(%[2]s)
    for typed in "${(@)words[2,-1]}"; do
        if [[ -n ${typed} ]]; then
            __%[1]s_word "${typed}"
            request+=("${word}")
        fi
    done
    if [[ -z ${lastChar} ]]; then
        # The cursor follows a blank: the word being completed is the empty word.
        request+=("")
    fi

    # The program as typed, so that an alias, a function or a path to the program works. An
    # alias's definition is the user's own code.
    if [[ -n ${words[1]} ]] && ((${+aliases[${words[1]}]})); then
        __%[1]s_debug "Calling ${aliases[${words[1]}]} ${request[*]}"
        out=$(eval "${aliases[${words[1]}]}"' "${request[@]}"' 2>/dev/null)
    else
        __%[1]s_word "${words[1]}"
        __%[1]s_debug "Calling ${word} ${request[*]}"
        out=$("${word}" "${request[@]}" 2>/dev/null)
    fi
    __%[1]s_debug "out ${out}"

    lastLine=${out##*$'\n'}
    if [[ ${lastLine[1]} == : ]]; then
        directive=${lastLine[2,-1]}
        if [[ ${out} == *$'\n'* ]]; then
            out=${out%%$'\n'*}
        else
            out=
        fi
    else
        __%[1]s_debug "No directive line in the answer"
        directive=0
    fi
    if [[ ${directive} != <-> ]]; then
        __%[1]s_debug "Unreadable directive ${directive}"
        directive=0
    fi
    __%[1]s_debug "directive ${directive}"

    if (((directive & shellCompDirectiveError) != 0)); then
        __%[1]s_debug "Error directive: offering nothing"
        return
    fi

    local activeHelpMarker="%[9]s"
    local markerLength=${#activeHelpMarker}
    local hasActiveHelp=0
    local tab=$'\t'
    for line in "${(@f)out}"; do
        if [[ ${line[1,markerLength]} == "${activeHelpMarker}" ]]; then
            line=${line[markerLength+1,-1]}
            if [[ -n ${line} ]]; then
                # Shown as sent: compadd -x would read "%%" sequences in it.
                __%[1]s_shown "${line}"
                compadd -x "${shown//\%%/%%%%}"
                hasActiveHelp=1
            fi
        elif [[ -n ${line} ]]; then
            # A name given twice is offered once, with its first description.
            name=${line%%%%${tab}*}
            ((${+seen[x${name}]})) && continue
            seen[x${name}]=1
            names+=("${name}")
            # _describe reads value:description and takes a backslash away before any
            # character, so a "\" must be doubled and a ":" of the value escaped.
            comp=${name//\\/\\\\}
            comp=${comp//:/\\:}
            if [[ ${line} == *${tab}* ]]; then
                __%[1]s_shown "${line#*${tab}}"
                comp+=:${shown//\\/\\\\}
            fi
            completions+=("${comp}")
        fi
    done

    if ((hasActiveHelp)); then
        if ((${#completions} != 0 || (directive & shellCompDirectiveNoFileComp) == 0)); then
            # Separates the help lines from what follows.
            compadd -x "--"
        fi
    fi

    if (((directive & shellCompDirectiveNoSpace) != 0)); then
        __%[1]s_debug "No blank after the completion"
        noSpace=(-S '')
    fi
    if (((directive & shellCompDirectiveKeepOrder) != 0)); then
        __%[1]s_debug "Keeping the program's order"
        keepOrder=(-V)
    fi

    if (((directive & shellCompDirectiveFilterFileExt) != 0)); then
        local -a globs
        local filter
        for filter in "${names[@]}"; do
            # _files evaluates its patterns, so only extensions made of letters, digits, ".", "_",
            # "+" and "-" (after a leading "*", which stays a wildcard) are taken: no character
            # of theirs means anything there. Any other is left out. _files is called directly,
            # since _arguments would evaluate its action too.
            if [[ ${filter#\*} == *[^[:alnum:]._+-]* ]]; then
                __%[1]s_debug "Extension left out: ${filter}"
            elif [[ ${filter[1]} == '*' ]]; then
                globs+=(-g "${filter}")
            else
                globs+=(-g "*.${filter}")
            fi
        done
        __%[1]s_debug "File-name filter: ${globs[*]}"
        if ((${#globs} != 0)); then
            _files "${globs[@]}" "${flagPrefix[@]}"
        else
            # No file passes the filter; folders are still offered.
            _files -/ "${flagPrefix[@]}"
        fi
    elif (((directive & shellCompDirectiveFilterDirs) != 0)); then
        local subdir=${names[1]}
        local -a within
        if [[ -n ${subdir} && -d ${subdir} ]]; then
            # A path prefix, not a change of folder: the session's folder, its stack and OLDPWD
            # stay as they are, and +1, - or -x are folder names. _files reads a prefix that
            # starts with "/" as one path.
            __%[1]s_debug "Directories inside ${subdir}"
            if [[ ${subdir} != /* ]]; then
                subdir=${PWD%%/}/${subdir}
            fi
            within=(-W "${subdir}")
        else
            __%[1]s_debug "Directories inside the working folder"
        fi
        _arguments "*:dirname:_files -/ ${(j: :)${(@q)within}} ${(j: :)${(@q)flagPrefix}}"
    else
        __%[1]s_debug "Candidates: ${completions[*]}"
        if _describe "${keepOrder[@]}" completions completions "${flagPrefix[@]}" "${noSpace[@]}"; then
            __%[1]s_debug "_describe found matches"
            return 0
        fi
        if (((directive & shellCompDirectiveNoFileComp) != 0)); then
            # Failure lets zsh try its other matchers, such as matching inside words.
            __%[1]s_debug "No matches and no file-name fall-back"
            return 1
        fi
        __%[1]s_debug "No matches: file names instead"
        _arguments "*:filename:_files ${(j: :)${(@q)flagPrefix}}"
    fi
}

# Autoloaded from fpath, this file's body is the completion function: run it. Sourced, it has
# only defined the functions.
if [[ ${funcstack[1]} == _%[1]s ]]; then
    _%[1]s
fi
