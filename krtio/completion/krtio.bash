# bash completion for krtio: commands, options, the card indexes `krtio list` shows, and
# channel numbers and names (from `krtio info CARD`, which reads the card's names file).

_krtio_options() # command
{
    case $1 in
    list) echo "-a --all" ;;
    info) echo "--names" ;;
    get) echo "-o --outputs -x --hex --names" ;;
    set) echo "-w --word --names" ;;
    watch) echo "-i --interval -n --count -t --timeout --idle-timeout -e --edges --initial -p --debounce
                 --realtime --utc --localtime -F --format -q --quiet --names" ;;
    pulse) echo "-m --ms -l --low --names" ;;
    esac
    echo "-h --help -j --json -V --version"
}

# Channel numbers and the names of the card's inputs or outputs.
_krtio_channels() # card input|output [names file]
{
    local -a args=(info "$1")
    [[ -n $3 ]] && args+=(--names "$3")
    "${_krtio_program:-krtio}" "${args[@]}" 2>/dev/null | while read -r direction channel level name; do
        [[ $direction == "$2" ]] || continue
        echo "$channel"
        [[ -n $name ]] && echo "$name"
    done
}

_krtio()
{
    COMPREPLY=()
    _krtio_program=${COMP_WORDS[0]}
    # The line as typed, split at blanks only: bash also splits at '=', which would cut
    # "pump=on" and "--names=FILE" in pieces.
    local line=${COMP_LINE:0:COMP_POINT}
    local -a words
    read -ra words <<<"$line"
    [[ -z $line || $line == *[[:space:]] ]] && words+=("")
    local cur=${words[${#words[@]} - 1]}
    local prev=
    ((${#words[@]} > 1)) && prev=${words[${#words[@]} - 2]}

    local command= names= ended= outputs= i w
    local -a operands=()
    for ((i = 1; i < ${#words[@]} - 1; i++)); do
        w=${words[i]}
        if [[ -n $ended ]]; then
            operands+=("$w")
            continue
        fi
        case $w in
        --) ended=1 ;;
        --names) names=${words[i + 1]}; ((i++)) ;;
        --names=*) names=${w#--names=} ;;
        -w | --word | -i | --interval | -n | --count | -t | --timeout | --idle-timeout | -e | --edges | -p | --debounce | \
            -F | --format | -m | --ms) ((i++)) ;;
        -o | --outputs) outputs=1 ;;
        -[0-9]*) [[ -n $command ]] && operands+=("$w") ;;
        -*) [[ $w == -[a-zA-Z]*o* && $w != --* ]] && outputs=1 ;;
        *)
            if [[ -z $command ]]; then
                command=$w
            else
                operands+=("$w")
            fi
            ;;
        esac
    done

    local -a candidates=()
    local suffix=
    if [[ -z $ended ]]; then
        case $prev in
        --names) COMPREPLY=($(compgen -f -- "$cur")); return ;;
        -e | --edges) candidates=(rising falling both) ;;
        -w | --word | -i | --interval | -n | --count | -t | --timeout | --idle-timeout | -p | --debounce | -F | --format | \
            -m | --ms) return ;;
        esac
    fi
    if ((${#candidates[@]} == 0)); then
        if [[ -z $command ]]; then
            if [[ $cur == -* ]]; then
                candidates=(-h --help -j --json -V --version)
            else
                candidates=(list info get set watch pulse)
            fi
        elif [[ $cur == -* && -z $ended ]]; then
            candidates=($(_krtio_options "$command"))
        elif ((${#operands[@]} == 0)); then
            [[ $command == list ]] && return
            candidates=($("$_krtio_program" list 2>/dev/null | while read -r index _; do echo "$index"; done))
        else
            local direction=input
            [[ $command == set || $command == pulse || -n $outputs ]] && direction=output
            case $command in
            list | info) return ;;
            pulse) ((${#operands[@]} > 1)) && return ;;
            esac
            if [[ $command == set && $cur == *=* ]]; then
                local level
                for level in on off 1 0 high low true false active inactive; do
                    candidates+=("${cur%%=*}=$level")
                done
            else
                candidates=($(_krtio_channels "${operands[0]}" "$direction" "$names"))
                [[ $command == set ]] && suffix==
            fi
        fi
    fi

    # Bash replaces only its own current word, the end of ours after an '='.
    local word=${COMP_WORDS[COMP_CWORD]}
    [[ $cur == *"$word" ]] || word=$cur
    local strip=${cur%"$word"}
    local c
    for c in "${candidates[@]}"; do
        [[ $c == "$cur"* ]] && COMPREPLY+=("${c#"$strip"}$suffix")
    done
    [[ -n $suffix ]] && compopt -o nospace 2>/dev/null
    return 0
}

complete -F _krtio krtio
