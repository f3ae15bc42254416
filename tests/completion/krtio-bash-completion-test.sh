#!/usr/bin/env bash
# krtio's bash completion, sourced into this shell and asked as bash asks it: COMP_LINE,
# COMP_POINT and COMP_WORDS split the way bash splits them (at blanks and at '='), with
# the simulated cards behind `krtio list` and `krtio info`.
# Usage: krtio-bash-completion-test.sh COMPLETION_SCRIPT KRTIO_DIR SIMDRV_LIBRARY_DIR
set -u
script=$1
export PATH="$2:$PATH" LD_LIBRARY_PATH=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
export CARDDRV_SIM_STATE=$work/state XDG_CONFIG_HOME=$work/config
unset CARDDRV_SIM_CONFIG CARDDRV_SIM_LOG
mkdir -p "$XDG_CONFIG_HOME/krtio"
printf 'input 0 door\ninput 5 dock\noutput 3 pump\noutput 4 fan\n' >"$XDG_CONFIG_HOME/krtio/card0.names"
printf 'output 9 valve\n' >"$work/other.names"

# shellcheck source=/dev/null
source "$script"

failures=0
# complete LINE EXPECTED: the candidates bash would be offered, sorted, one space apart.
complete_line()
{
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    read -ra COMP_WORDS <<<"${COMP_LINE//=/ = }"
    [[ $COMP_LINE == *[[:space:]] ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _krtio
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    got=${got% }
    if [[ $got != "$2" ]]; then
        echo "FAIL: '$1'"
        echo "  expected: '$2'"
        echo "  got:      '$got'"
        failures=$((failures + 1))
    else
        echo "ok: '$1' -> '$got'"
    fi
}

channels24=$(seq 0 23 | sort | tr '\n' ' ')
complete_line "krtio " "get info list pulse set watch"
complete_line "krtio w" "watch"
complete_line "krtio -" "--help --json --version -V -h -j"
complete_line "krtio list -" "--all --help --json --version -V -a -h -j"
complete_line "krtio list " ""
complete_line "krtio get " "0 1"
complete_line "krtio info " "0 1"
complete_line "krtio get 0 d" "dock door"
complete_line "krtio get 0 " "${channels24}dock door"
complete_line "krtio get -o 0 " "${channels24}fan pump"
complete_line "krtio get 0 --outputs p" "pump"
complete_line "krtio watch 0 do" "dock door"
complete_line "krtio watch 0 -e " "both falling rising"
complete_line "krtio watch 0 --edges f" "falling"
complete_line "krtio watch 0 --interval " ""
complete_line "krtio watch 0 --init" "--initial"
complete_line "krtio set 0 p" "pump="
complete_line "krtio set 0 pump=o" "off on"
complete_line "krtio set 0 pump=" "=0 =1 =active =false =high =inactive =low =off =on =true"
complete_line "krtio set 0 3=t" "true"
complete_line "krtio set 0 --names $work/other.names v" "valve="
complete_line "krtio set 0 --names=$work/other.names v" "valve="
complete_line "krtio pulse 0 f" "fan"
complete_line "krtio pulse 0 3 " ""
complete_line "krtio set 1 p" ""
# set's candidates end in '=' and keep the cursor there.
complete_line "krtio set 0 fa" "fan="
compopt() { echo "$@" >"$work/compopt"; }
complete_line "krtio set 0 fa" "fan="
[[ $(cat "$work/compopt" 2>/dev/null) == "-o nospace" ]] || { echo "FAIL: set's names leave a space"; failures=$((failures + 1)); }
[[ $(complete -p krtio) == "complete -F _krtio krtio" ]] || { echo "FAIL: not registered"; failures=$((failures + 1)); }

echo "$failures failures"
((failures == 0))
