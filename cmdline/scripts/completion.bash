# bash completion V2 for %-36[1]s -*- shell-script -*-

__%[1]s_debug()
{
    if [[ -n ${BASH_COMP_DEBUG_FILE-} ]]; then
        echo "$*" >> "${BASH_COMP_DEBUG_FILE}"
    fi
}

# Used only where bash-completion lacks _init_completion: the same four variables, from the
# older helper.
__%[1]s_init_completion()
{
    COMPREPLY=()
    _get_comp_words_by_ref "$@" cur prev words cword
}

# Sets word to what the shell would make of the typed word $1 when it holds nothing but quotes,
# backslashes, a leading ~ and $NAME or ${NAME}; a word with any other expansion stays as typed,
# so that nothing typed is run. An unclosed quote counts as closed.
__%[1]s_word()
{
    local typed=$1 char quote='' rest name
    local -i i=0
    word=''
    if [[ ${typed} == \~ || ${typed} == \~/* ]]; then
        word=${HOME-}
        i=1
    fi
    while ((i < ${#typed})); do
        char=${typed:i:1}
        ((i += 1))
        if [[ ${quote} == "'" ]]; then
            if [[ ${char} == "'" ]]; then
                quote=''
            else
                word+=${char}
            fi
        elif [[ ${char} == "\\" ]]; then
            char=${typed:i:1}
            ((i += 1))
            # Between double quotes a backslash escapes only these four.
            if [[ ${quote} == '"' && ${char} != [\$\`\"\\] ]]; then
                word+="\\"
            fi
            word+=${char}
        elif [[ ${char} == '"' ]]; then
            if [[ -n ${quote} ]]; then
                quote=''
            else
                quote='"'
            fi
        elif [[ ${char} == "'" && -z ${quote} ]]; then
            quote="'"
        elif [[ ${char} == '$' ]]; then
            rest=${typed:i}
            if [[ ${rest} =~ ^[A-Za-z_][A-Za-z0-9_]* ]]; then
                name=${BASH_REMATCH[0]}
                ((i += ${#name}))
            elif [[ ${rest} =~ ^\{([A-Za-z_][A-Za-z0-9_]*)\} ]]; then
                name=${BASH_REMATCH[1]}
                ((i += ${#name} + 2))
            else
                word=${typed}
                return
            fi
            word+=${!name-}
        elif [[ ${char} == '`' || (-z ${quote} && ${char} == [\(\)\<\>]) ]]; then
            word=${typed}
            return
        else
            word+=${char}
        fi
    done
}

# Sets quoted to the candidate $1 as it must be typed to reach the program as one word.
__%[1]s_quote()
{
    if [[ $1 == *[^A-Za-z0-9_]* ]]; then
        printf -v quoted %%q "$1"
    else
        quoted=$1
    fi
}

# Asks the program; sets out (the candidate lines), directive and match (the word being
# completed as the program sees it, which the candidates must begin with).
__%[1]s_get_completion_results()
{
    local lastParam lastChar word typed definition=''
    local -a request=(%[2]s)

    # Each typed word becomes one request word; the word at the cursor is empty only when
    # the cursor follows a blank, and that case has its own empty word below.
    for typed in "${words[@]:1}"; do
        if [[ -n ${typed} ]]; then
            __%[1]s_word "${typed}"
            request+=("${word}")
        fi
    done

    lastParam=${words[${#words[@]}-1]}
    lastChar=${lastParam:${#lastParam}-1:1}
    __%[1]s_debug "lastParam ${lastParam}, lastChar ${lastChar}"

    if [[ -z ${cur} && ${lastChar} != = ]]; then
        # The cursor follows a blank: the word being completed is the empty word.
        request+=('')
    fi

    __%[1]s_word "${cur}"
    match=${word}
    # bash replaces only the text after the "=" of --flag=value.
    if [[ ${cur} == -*=* ]]; then
        cur="${cur#*=}"
    fi
    if [[ ${match} == -*=* ]]; then
        match="${match#*=}"
    fi

    # The program as typed, so that an alias, a function or a path to the program works. An
    # alias's definition is the user's own code.
    if [[ -n ${words[0]} && -n ${BASH_ALIASES[${words[0]}]+set} ]]; then
        definition=${BASH_ALIASES[${words[0]}]}
        __%[1]s_debug "Calling ${definition} ${request[*]}"
        out=$(eval "${definition}"' "${request[@]}"' 2>/dev/null)
    else
        __%[1]s_word "${words[0]}"
        __%[1]s_debug "Calling ${word} ${request[*]}"
        out=$("${word}" "${request[@]}" 2>/dev/null)
    fi

    # Split at the last ":" only, so that candidates containing ":" stay whole. Without a
    # directive line after it, that ":" belongs to a candidate and the directive is 0.
    directive=0
    if [[ ${out} == *:* && ${out##*:} =~ ^[0-9]+$ ]]; then
        directive=$((10#${out##*:}))
        out=${out%%:*}
    fi
    __%[1]s_debug "directive ${directive}"
    __%[1]s_debug "out ${out}"
}

__%[1]s_process_completion_results()
{
    local shellCompDirectiveError=%[3]d
    local shellCompDirectiveNoSpace=%[4]d
    local shellCompDirectiveNoFileComp=%[5]d
    local shellCompDirectiveFilterFileExt=%[6]d
    local shellCompDirectiveFilterDirs=%[7]d
    local shellCompDirectiveKeepOrder=%[8]d

    if (((directive & shellCompDirectiveError) != 0)); then
        __%[1]s_debug "Error directive: offering nothing"
        return
    fi

    if (((directive & shellCompDirectiveNoSpace) != 0)); then
        if [[ $(type -t compopt) == builtin ]]; then
            __%[1]s_debug "No blank after the completion"
            compopt -o nospace
        else
            __%[1]s_debug "No-space directive, but this bash has no compopt"
        fi
    fi
    if (((directive & shellCompDirectiveKeepOrder) != 0)); then
        if [[ $(type -t compopt) == builtin ]] &&
            ((BASH_VERSINFO[0] > 4 || (BASH_VERSINFO[0] == 4 && BASH_VERSINFO[1] >= 4))); then
            __%[1]s_debug "Keeping the program's order"
            compopt -o nosort
        else
            __%[1]s_debug "Keep-order directive, but this bash cannot keep the order"
        fi
    fi
    if (((directive & shellCompDirectiveNoFileComp) != 0)); then
        if [[ $(type -t compopt) == builtin ]]; then
            __%[1]s_debug "No file-name fall-back"
            compopt +o default
        else
            __%[1]s_debug "No-file directive, but this bash has no compopt"
        fi
    fi

    local completions=()
    local activeHelp=()
    __%[1]s_extract_activeHelp

    if (((directive & shellCompDirectiveFilterFileExt) != 0)); then
        local filter="" ext char i
        for ext in "${completions[@]}"; do
            # Each extension is literal text: only a leading "*" stays a wildcard.
            i=0
            if [[ ${ext} == '*'* ]]; then
                filter+='*'
                i=1
            fi
            for ((; i < ${#ext}; i++)); do
                char=${ext:i:1}
                [[ ${char} == [[:alnum:]] ]] || filter+="\\"
                filter+=${char}
            done
            filter+='|'
        done
        __%[1]s_debug "File names ending in ${filter}"
        _filedir "${filter}"
    elif (((directive & shellCompDirectiveFilterDirs) != 0)); then
        local subdir=${completions[0]}
        if [[ -n ${subdir} ]]; then
            __%[1]s_debug "Directories inside ${subdir}"
            pushd "${subdir}" >/dev/null 2>&1 || return
            _filedir -d
            popd >/dev/null 2>&1 || return
        else
            __%[1]s_debug "Directories inside the working folder"
            _filedir -d
        fi
    else
        __%[1]s_handle_completion_types
    fi

    __%[1]s_handle_special_char "${cur}" :
    __%[1]s_handle_special_char "${cur}" =

    if ((${#activeHelp[@]} != 0)); then
        printf "\n"
        printf "%%s\n" "${activeHelp[@]}"
        printf "\n"
        # Readline does not redraw the line after text printed here, so draw it again.
        if ((BASH_VERSINFO[0] > 4 || (BASH_VERSINFO[0] == 4 && BASH_VERSINFO[1] >= 4))); then
            printf "%%s" "${PS1@P}${COMP_LINE}"
        else
            printf "%%s" "${COMP_LINE}"
        fi
    fi
}

# Splits out into the arrays completions and activeHelp.
__%[1]s_extract_activeHelp()
{
    local activeHelpMarker="%[9]s"
    local markerLength=${#activeHelpMarker}
    local line
    while IFS='' read -r line; do
        if [[ ${line:0:markerLength} == "${activeHelpMarker}" ]]; then
            line=${line:markerLength}
            if [[ -n ${line} ]]; then
                activeHelp+=("${line}")
            fi
        else
            completions+=("${line}")
        fi
    done <<<"${out}"
}

__%[1]s_handle_completion_types()
{
    __%[1]s_debug "COMP_TYPE ${COMP_TYPE}"
    local tab=$'\t' comp
    case ${COMP_TYPE} in
    37 | 42)
        # Menu completion and insert-completions put candidates into the line itself, so
        # they get no descriptions.
        for comp in "${completions[@]}"; do
            [[ -z ${comp} ]] && continue
            comp=${comp%%%%"${tab}"*}
            if [[ ${comp} == "${match}"* ]]; then
                __%[1]s_quote "${comp}"
                COMPREPLY+=("${quoted}")
            fi
        done
        ;;
    *)
        __%[1]s_handle_standard_completion_case
        ;;
    esac
}

__%[1]s_handle_standard_completion_case()
{
    local tab=$'\t' comp line quoted longest=0

    # Candidates are data: matched by prefix, never expanded.
    for line in "${completions[@]}"; do
        [[ -z ${line} ]] && continue
        comp=${line%%%%"${tab}"*}
        if [[ ${comp} == "${match}"* ]]; then
            COMPREPLY+=("${line}")
            if ((${#comp} > longest)); then
                longest=${#comp}
            fi
        fi
    done

    if ((${#COMPREPLY[@]} == 1)); then
        # A single match is inserted, so it must be the bare word.
        __%[1]s_quote "${COMPREPLY[0]%%%%"${tab}"*}"
        COMPREPLY[0]=${quoted}
    else
        __%[1]s_format_comp_descriptions "${longest}"
    fi
}

# bash has already split the word at the character, so every reply must lose the part before it.
__%[1]s_handle_special_char()
{
    local word=$1 char=$2
    if [[ ${word} == *"${char}"* && ${COMP_WORDBREAKS} == *"${char}"* ]]; then
        local head=${word%%"${word##*"${char}"}"}
        local i
        for i in "${!COMPREPLY[@]}"; do
            COMPREPLY[i]=${COMPREPLY[i]#"${head}"}
        done
    fi
}

# Lays the candidates out as "name  (description)" within the terminal's width; each name is
# quoted, and padded as its unquoted form.
__%[1]s_format_comp_descriptions()
{
    local longest=$1
    local tab=$'\t' i comp desc space padding quoted columns=0
    # Read as a number only when it is one: arithmetic on any other text would run it.
    if [[ ${COLUMNS-} =~ ^[0-9]+$ ]]; then
        columns=$((10#${COLUMNS}))
    fi
    for i in "${!COMPREPLY[@]}"; do
        comp=${COMPREPLY[i]}
        __%[1]s_quote "${comp%%%%"${tab}"*}"
        if [[ ${comp} != *"${tab}"* ]]; then
            COMPREPLY[i]=${quoted}
            continue
        fi
        desc=${comp#*"${tab}"}
        comp=${comp%%%%"${tab}"*}

        space=$((columns - longest - 4))
        if ((space > 8)); then
            # ${#comp} counts characters, where printf's width would count bytes.
            printf -v padding "%%*s" $((longest - ${#comp})) ""
            comp=${quoted}${padding}
        else
            space=$((columns - ${#comp} - 4))
            comp=${quoted}
        fi

        if ((space > 0)); then
            if ((${#desc} > space)); then
                desc="${desc:0:$((space - 1))}…"
            fi
            comp+="  (${desc})"
        fi
        COMPREPLY[i]=${comp}
    done
}

__start_%[1]s()
{
    local cur prev words cword split
    # The user's IFS must not change how words are read or joined.
    local IFS=$' \t\n'
    COMPREPLY=()

    # "=" and ":" must not split words: the program sees --flag=value and a:b whole.
    if declare -F _init_completion >/dev/null 2>&1; then
        _init_completion -n =: || return
    else
        __%[1]s_init_completion -n =: || return
    fi

    __%[1]s_debug
    __%[1]s_debug "========= completion of ${words[*]} (word ${cword}) ========="

    # Only the words up to the cursor count, so the middle of a line completes too.
    words=("${words[@]:0:cword+1}")

    local out directive match
    __%[1]s_get_completion_results
    __%[1]s_process_completion_results
}

if [[ $(type -t compopt) == builtin ]]; then
    complete -o default -F __start_%[1]s %[1]s
else
    complete -o default -o nospace -F __start_%[1]s %[1]s
fi

# ex: ts=4 sw=4 et filetype=sh
