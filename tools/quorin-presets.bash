# bash completion for quorin-presets: subcommands, options, file names, and
# the ids and tags of the FILE already on the line. The tool answers itself:
# given the line up to the cursor (quorin-presets __complete LINE), it splits
# it as bash does, so a word holding ':' or '=' stays one word, and prints
# for each completion what the word under the cursor lacks of it, one a line,
# quoted for the quote that word leaves open. Whatever an id or a file name
# holds, it goes on the line as text the shell takes literally, in plain
# characters: $(...), ; and spaces are quoted, controls are \x escapes.

# $2 is the part of the word that the line editor replaces: all of it, or
# what follows its open quote or its last ':' or '='.
_quorin_presets() {
    local rest
    COMPREPLY=()
    while IFS= read -r rest; do
        COMPREPLY+=("$2$rest")
    done < <("$1" __complete "${COMP_LINE:0:COMP_POINT}" 2>/dev/null)
    # A folder is completed further, with no space after it.
    if [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == */ ]]; then
        compopt -o nospace 2>/dev/null
    fi
}

complete -F _quorin_presets quorin-presets
