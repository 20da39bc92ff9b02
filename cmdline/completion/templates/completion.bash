# bash completion V2 for %-36[1]s -*- shell-script -*-

__%[1]s_debug()
{
    local file=${BASH_COMP_DEBUG_FILE-}
    # Only a regular file, or none yet: appending to a FIFO or a device could block Tab.
    if [[ -n ${file} && (-f ${file} || ! -e ${file}) ]]; then
        echo "$*" >> "${file}"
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
    local typed=$1 char quote='' name braced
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
            # The name read character by character: =~ would change the caller's BASH_REMATCH.
            braced=0
            if [[ ${typed:i:1} == \{ ]]; then
                braced=1
                ((i += 1))
            fi
            name=''
            if [[ ${typed:i:1} == [A-Za-z_] ]]; then
                while [[ ${typed:i:1} == [A-Za-z0-9_] ]]; do
                    name+=${typed:i:1}
                    ((i += 1))
                done
            fi
            if ((braced)); then
                if [[ ${typed:i:1} == \} ]]; then
                    ((i += 1))
                else
                    name=''
                fi
            fi
            if [[ -z ${name} ]]; then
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

# Asks the program; sets out (the candidate lines), directive, match (the word being
# completed as the program sees it, which the candidates must begin with) and home (what a
# leading ~ of that word stands for, or nothing).
__%[1]s_get_completion_results()
{
    local lastParam lastChar word typed definition='' last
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
    home=''
    if [[ ${cur} == \~ || ${cur} == \~/* ]]; then
        home=${HOME-}
    fi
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
    last=${out##*:}
    if [[ ${out} == *:* && -n ${last} && ${last} != *[!0-9]* ]]; then
        directive=$((10#${last}))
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
        # bash's own file names may follow, unless this is a word they would expand.
        if __%[1]s_guard_fallback; then
            __%[1]s_handle_special_char "${cur}" :
            __%[1]s_handle_special_char "${cur}" =
            __%[1]s_offer_file_names
        fi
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

    # File and folder names are listed here, not by bash-completion, whose helpers evaluate the
    # word being completed.
    local files=0
    if (((directive & shellCompDirectiveFilterFileExt) != 0)); then
        __%[1]s_debug "File names ending in one of: ${completions[*]}"
        __%[1]s_list_files "${match}" "" -f "${completions[@]}"
        files=1
    elif (((directive & shellCompDirectiveFilterDirs) != 0)); then
        # The folder to look in is a path, even when it reads like +1, - or -x.
        __%[1]s_debug "Directories inside ${completions[0]:-the working folder}"
        __%[1]s_list_files "${match}" "${completions[0]}" -d
        files=1
    else
        __%[1]s_handle_completion_types
    fi
    if ((${#COMPREPLY[@]} == 0 && (directive & shellCompDirectiveNoFileComp) == 0)) &&
        __%[1]s_guard_fallback; then
        files=1
    fi

    __%[1]s_handle_special_char "${cur}" :
    __%[1]s_handle_special_char "${cur}" =
    if ((files)); then
        __%[1]s_offer_file_names
    fi

    if ((${#activeHelp[@]} != 0)); then
        local help shown
        printf "\n"
        for help in "${activeHelp[@]}"; do
            __%[1]s_shown "${help}"
            printf "%%s\n" "${shown}"
        done
        printf "\n"
        # Readline does not redraw the line after text printed here, so draw it again.
        if ((BASH_VERSINFO[0] > 4 || (BASH_VERSINFO[0] == 4 && BASH_VERSINFO[1] >= 4))); then
            printf "%%s" "${PS1@P}${COMP_LINE}"
        else
            printf "%%s" "${COMP_LINE}"
        fi
    fi
}

# bash's own file-name completion, which follows when nothing is offered, expands a "$" or "`"
# in the folder part of the word, and so can run what the word holds. For such a word the file
# names are listed here instead, and that fall-back is switched off.
__%[1]s_guard_fallback()
{
    if [[ ${match} != *[\$\`]* || $(type -t compopt) != builtin ]]; then
        return 1
    fi
    __%[1]s_debug "File names listed here: bash would expand ${match}"
    compopt +o default
    __%[1]s_list_files "${match}" "" -f
}

# Sets COMPREPLY to the paths that complete the word $1 inside the folder $2 (the working folder
# when empty), written as the word writes them: with $3 "-d" the folders, otherwise the folders
# and the files whose name ends in "." and one of the extensions $4... (in lower or upper case;
# a leading "*" of an extension is a wildcard), or any file when no extension is given. The
# word is never evaluated: globs in a subshell list the names, so that the session's working
# folder and options stay as they are.
__%[1]s_list_files()
{
    local word=$1 within=$2 kind=$3 dir list name
    local -a names=()
    local -A seen=()
    shift 3
    if [[ -n ${within} ]]; then
        within=${within%%/}/
    fi
    # A lone ~ stands for the home folder, whose names follow a "/".
    if [[ -n ${home} && ${word} == "${home}" ]]; then
        word+=/
    fi
    dir=${word%%"${word##*/}"}
    list=$(
        shopt -s nullglob
        shopt -u failglob nocaseglob dotglob
        set +f
        GLOBIGNORE=''
        # Hidden names are listed as readline lists them.
        if [[ -z ${word##*/} && $(bind -v 2>/dev/null) == *"match-hidden-files on"* ]]; then
            shopt -s dotglob
        fi
        local prefix=${within}${word} ext rest
        local -a found=()
        if [[ ${kind} == -d || $# != 0 ]]; then
            found=("${prefix}"*/)
            found=("${found[@]%%/}")
        fi
        if [[ ${kind} != -d && $# == 0 ]]; then
            found=("${prefix}"*)
        fi
        for ext in "$@"; do
            rest=${ext#\*}
            if [[ ${ext} == \** ]]; then
                found+=("${prefix}"*.*"${rest}" "${prefix}"*.*"${rest^^}")
            elif [[ -n ${ext} ]]; then
                found+=("${prefix}"*."${rest}" "${prefix}"*."${rest^^}")
            fi
        done
        # A name holds no "/": it ends each one.
        if ((${#found[@]} != 0)); then
            printf '%%s/' "${found[@]##*/}"
        fi
    )
    # The newline that <<< adds is the last field.
    IFS=/ read -r -d '' -a names <<<"${list}"
    unset 'names[${#names[@]}-1]'
    if [[ -n ${home} && ${dir} == "${home}"* ]]; then
        dir=\~${dir:${#home}}
    fi
    COMPREPLY=()
    for name in "${names[@]}"; do
        # A name can match twice (a folder, an extension without letters); "." and ".." are no
        # names to offer.
        if [[ -z ${seen["x${name}"]+set} && ${name} != . && ${name} != .. ]]; then
            seen["x${name}"]=1
            COMPREPLY+=("${dir}${name}")
        fi
    done
    __%[1]s_debug "${#COMPREPLY[@]} names listed"
}

# Offers the paths in COMPREPLY as readline offers file names, quoted as the word is and with a
# "/" after a folder. Readline expands a "$" or "`" of a name it cannot find as it stands, so
# if any name is one of those, all are quoted here instead.
__%[1]s_offer_file_names()
{
    local name path quoted i
    if [[ $(type -t compopt) == builtin ]]; then
        for name in "${COMPREPLY[@]}"; do
            path=${name}
            if [[ -n ${home} && ${path} == \~* ]]; then
                path=${home}${path:1}
            fi
            if [[ ${name} == *[\$\`]* && ! -e ${path} ]]; then
                path=''
                break
            fi
        done
        if [[ -n ${path} || ${#COMPREPLY[@]} == 0 ]]; then
            compopt -o filenames
            return
        fi
    fi
    for i in "${!COMPREPLY[@]}"; do
        __%[1]s_quote "${COMPREPLY[i]}"
        COMPREPLY[i]=${quoted}
    done
}

# Sets shown to $1 with its control characters in a form the terminal prints instead of obeying:
# the bytes 0x01 to 0x1F but tab, and 0x7F, as "^" and a character ("^[", "^?"), and U+0080 to
# U+009F as "\u0080" to "\u009f".
__%[1]s_shown()
{
    shown=$1
    # Most texts hold none; only those are read byte by byte, in the C locale.
    if [[ ${shown} != *[[:cntrl:]]* && ${shown} != *$'\xc2'* ]]; then
        return
    fi
    local LC_ALL=C text=$1 char code hex
    local -i i
    shown=''
    for ((i = 0; i < ${#text}; i++)); do
        char=${text:i:1}
        if [[ ${char} == [$'\x01'-$'\x08'$'\x0a'-$'\x1f'$'\x7f'] ]]; then
            printf -v code %%d "'${char}"
            printf -v hex %%x $(((code + 64) %% 128))
            printf -v char '^%%b' "\\x${hex}"
        elif [[ ${char} == $'\xc2' && ${text:i+1:1} == [$'\x80'-$'\x9f'] ]]; then
            printf -v code %%d "'${text:i+1:1}"
            printf -v char '\\u%%04x' "${code}"
            i+=1
        fi
        shown+=${char}
    done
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
    local tab=$'\t' comp quoted
    local -A seen=()
    case ${COMP_TYPE} in
    37 | 42)
        # Menu completion and insert-completions put candidates into the line itself, so
        # they get no descriptions.
        for comp in "${completions[@]}"; do
            [[ -z ${comp} ]] && continue
            comp=${comp%%%%"${tab}"*}
            # A name given twice is offered once ("x" keeps the key from being "@" or "*").
            [[ -n ${seen["x${comp}"]+set} ]] && continue
            seen["x${comp}"]=1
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
    local -A seen=()

    # Candidates are data: matched by prefix, never expanded. A name given twice is offered
    # once, with its first description ("x" keeps the key from being "@" or "*").
    for line in "${completions[@]}"; do
        [[ -z ${line} ]] && continue
        comp=${line%%%%"${tab}"*}
        [[ -n ${seen["x${comp}"]+set} ]] && continue
        seen["x${comp}"]=1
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
# quoted, and padded as its unquoted form. Descriptions show control characters as text.
__%[1]s_format_comp_descriptions()
{
    local longest=$1
    local tab=$'\t' i comp desc space padding quoted shown columns=0 shortest=-1
    local -a names=()
    # Read as a number only when it is one: arithmetic on any other text would run it.
    if [[ -n ${COLUMNS-} && ${COLUMNS} != *[!0-9]* ]]; then
        columns=$((10#${COLUMNS}))
    fi
    for i in "${!COMPREPLY[@]}"; do
        comp=${COMPREPLY[i]}
        __%[1]s_quote "${comp%%%%"${tab}"*}"
        names[i]=${quoted}
        if ((shortest < 0 || ${#quoted} < shortest)); then
            shortest=${#quoted}
        fi
        if [[ ${comp} != *"${tab}"* ]]; then
            COMPREPLY[i]=${quoted}
            continue
        fi
        __%[1]s_shown "${comp#*"${tab}"}"
        desc=${shown}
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

    # Readline inserts what all entries begin with, so that must end inside the shortest name.
    if ((${#COMPREPLY[@]} > 1)) && __%[1]s_share_more_than "${shortest}"; then
        __%[1]s_debug "The entries share more than a name: no descriptions"
        COMPREPLY=("${names[@]}")
    fi
}

# Whether all entries of COMPREPLY begin with the same $1 + 1 characters, as readline compares
# them: exactly, or ignoring case (and "-" against "_") when it is set to.
__%[1]s_share_more_than()
{
    local length=$(($1 + 1)) head entry exact=1 folded
    head=${COMPREPLY[0]:0:length}
    folded=${head,,}
    folded=${folded//_/-}
    for entry in "${COMPREPLY[@]:1}"; do
        entry=${entry:0:length}
        [[ ${entry} == "${head}" ]] || exact=0
        entry=${entry,,}
        [[ ${entry//_/-} == "${folded}" ]] || return 1
    done
    ((exact)) || [[ $(bind -v 2>/dev/null) == *"completion-ignore-case on"* ]]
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

    local out directive match home
    __%[1]s_get_completion_results
    __%[1]s_process_completion_results
}

if [[ $(type -t compopt) == builtin ]]; then
    complete -o default -F __start_%[1]s %[1]s
else
    complete -o default -o nospace -F __start_%[1]s %[1]s
fi

# ex: ts=4 sw=4 et filetype=sh
