#compdef %[1]s
compdef _%[1]s %[1]s

# zsh completion for %-36[1]s -*- shell-script -*-

__%[1]s_debug()
{
    local file="$BASH_COMP_DEBUG_FILE"
    if [[ -n ${file} ]]; then
        echo "$*" >> "${file}"
    fi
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

    local lastParam lastChar out directive lastLine line comp typed word
    local -a flagPrefix noSpace keepOrder completions request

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
                compadd -x "${line//\%%/%%%%}"
                hasActiveHelp=1
            fi
        elif [[ -n ${line} ]]; then
            # _describe reads value:description, so a ":" of the value must be escaped.
            comp=${line//:/\\:}
            comp=${comp//${tab}/:}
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
        for filter in "${completions[@]}"; do
            # Each extension is a quoted, literal pattern: only a leading "*" stays a wildcard.
            # _files is called directly, since _arguments would evaluate its action.
            if [[ ${filter[1]} == '*' ]]; then
                globs+=(-g "*${(q)filter[2,-1]}")
            else
                globs+=(-g "*.${(q)filter}")
            fi
        done
        __%[1]s_debug "File-name filter: ${globs[*]}"
        _files "${globs[@]}" "${flagPrefix[@]}"
    elif (((directive & shellCompDirectiveFilterDirs) != 0)); then
        local subdir=${completions[1]} changed=0 result
        if [[ -n ${subdir} ]]; then
            __%[1]s_debug "Directories inside ${subdir}"
            pushd -q -- "${subdir}" >/dev/null 2>&1 && changed=1
        else
            __%[1]s_debug "Directories inside the working folder"
        fi
        _arguments "*:dirname:_files -/ ${(j: :)${(@q)flagPrefix}}"
        result=$?
        if ((changed)); then
            popd -q >/dev/null 2>&1
        fi
        return ${result}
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
