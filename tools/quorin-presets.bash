# bash completion for quorin-presets: subcommands, options, file names, and
# the ids and tags of the FILE already on the line. The tool answers itself
# (quorin-presets __complete WORD...), so the completion knows what it knows.

_quorin_presets() {
    local -a answer files
    mapfile -t answer < <("${COMP_WORDS[0]}" __complete "${COMP_WORDS[@]:1:COMP_CWORD}" 2>/dev/null)
    COMPREPLY=("${answer[@]:1}")
    if [[ ${answer[0]-} == files ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t files < <(compgen -f -- "${COMP_WORDS[COMP_CWORD]}")
        COMPREPLY+=("${files[@]}")
    fi
}

complete -F _quorin_presets quorin-presets
