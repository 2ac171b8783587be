# bash completion for quorin-presets: subcommands, options, file names, and
# the ids and tags of the FILE already on the line. The tool answers itself
# (quorin-presets __complete WORD...), so the completion knows what it knows.

# A word as the command will receive it, for the quotings people type:
# 'my file.json', "my file.json", my\ file.json, ~/file.json, and the
# unclosed quote of the word being typed.
_quorin_presets_word() {
    local word=$1
    case $word in
    \'*) word=${word#\'} word=${word%\'} ;;
    \"*) word=${word#\"} word=${word%\"} ;;
    *) word=${word//\\/} ;;
    esac
    [[ $word == "~/"* ]] && word=$HOME/${word#"~/"}
    printf '%s' "$word"
}

_quorin_presets() {
    local -a words answer files
    local i
    for ((i = 1; i <= COMP_CWORD; i++)); do
        words+=("$(_quorin_presets_word "${COMP_WORDS[i]}")")
    done
    mapfile -t answer < <("${COMP_WORDS[0]}" __complete "${words[@]}" 2>/dev/null)
    COMPREPLY=("${answer[@]:1}")
    if [[ ${answer[0]-} == files ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t files < <(compgen -f -- "${words[-1]}")
        COMPREPLY+=("${files[@]}")
    fi
}

complete -F _quorin_presets quorin-presets
