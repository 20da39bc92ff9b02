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

# Asks the program; sets out (the candidate lines) and directive.
__%[1]s_get_completion_results()
{
    local requestComp lastParam lastChar

    # The first word as typed, so that an alias or a path to the program works.
    requestComp="${words[0]} %[2]s ${words[*]:1}"

    lastParam=${words[$((${#words[@]}-1))]}
    lastChar=${lastParam:$((${#lastParam}-1)):1}
    __%[1]s_debug "lastParam ${lastParam}, lastChar ${lastChar}"

    if [[ -z ${cur} && ${lastChar} != = ]]; then
        # The cursor follows a blank: the word being completed is the empty word.
        requestComp="${requestComp} ''"
    fi

    # bash replaces only the text after the "=" of --flag=value.
    if [[ ${cur} == -*=* ]]; then
        cur="${cur#*=}"
    fi

    __%[1]s_debug "Calling ${requestComp}"
    out=$(eval "${requestComp}" 2>/dev/null)

    # Split at the last ":" only, so that candidates containing ":" stay whole. Without a
    # directive line after it, that ":" belongs to a candidate and the directive is 0.
    directive=0
    if [[ ${out} == *:* && ${out##*:} =~ ^[0-9]+$ ]]; then
        directive=${out##*:}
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
        local filter="" ext
        for ext in "${completions[@]}"; do
            filter+="${ext}|"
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
            if [[ ${comp} == "${cur}"* ]]; then
                COMPREPLY+=("${comp}")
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
    local tab=$'\t' comp line longest=0

    if [[ "${completions[*]}" != *"${tab}"* ]]; then
        # No descriptions: compgen does the matching, one line per candidate.
        IFS=$'\n' read -ra COMPREPLY -d '' < <(IFS=$'\n'; compgen -W "${completions[*]}" -- "${cur}")
        return 0
    fi

    for line in "${completions[@]}"; do
        [[ -z ${line} ]] && continue
        comp=${line%%%%"${tab}"*}
        if [[ ${comp} == "${cur}"* ]]; then
            COMPREPLY+=("${line}")
            if ((${#comp} > longest)); then
                longest=${#comp}
            fi
        fi
    done

    if ((${#COMPREPLY[@]} == 1)); then
        # A single match is inserted, so it must be the bare word.
        COMPREPLY[0]=${COMPREPLY[0]%%%%"${tab}"*}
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

# Lays the candidates out as "name  (description)" within the terminal's width.
__%[1]s_format_comp_descriptions()
{
    local longest=$1
    local tab=$'\t' i comp desc space padding
    for i in "${!COMPREPLY[@]}"; do
        comp=${COMPREPLY[i]}
        [[ ${comp} == *"${tab}"* ]] || continue
        desc=${comp#*"${tab}"}
        comp=${comp%%%%"${tab}"*}

        space=$((COLUMNS - longest - 4))
        if ((space > 8)); then
            # ${#comp} counts characters, where printf's width would count bytes.
            printf -v padding "%%*s" $((longest - ${#comp})) ""
            comp+=${padding}
        else
            space=$((COLUMNS - ${#comp} - 4))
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

    local out directive
    __%[1]s_get_completion_results
    __%[1]s_process_completion_results
}

if [[ $(type -t compopt) == builtin ]]; then
    complete -o default -F __start_%[1]s %[1]s
else
    complete -o default -o nospace -F __start_%[1]s %[1]s
fi

# ex: ts=4 sw=4 et filetype=sh
