#!/usr/bin/env zsh
# krtio's zsh completion in a real interactive zsh (on a pseudo-terminal): a line is typed,
# Tab pressed, and what the completion system matched is recorded by a compadd wrapper
# that asks zsh's own matching (compadd -O) for the words that fit what was typed.
# Usage: krtio-zsh-completion-test.zsh COMPLETION_DIR KRTIO_DIR SIMDRV_LIBRARY_DIR
emulate -L zsh
completion_dir=$1
export PATH="$2:$PATH" LD_LIBRARY_PATH=$3
work=$(mktemp -d)
trap 'zpty -d shell 2>/dev/null; rm -rf $work' EXIT
chmod 700 $work
export CARDDRV_SIM_STATE=$work/state XDG_CONFIG_HOME=$work/config
unset CARDDRV_SIM_CONFIG CARDDRV_SIM_LOG
mkdir -p $XDG_CONFIG_HOME/krtio
print 'input 0 door\ninput 5 dock\noutput 3 pump\noutput 4 fan' >$XDG_CONFIG_HOME/krtio/card0.names

zmodload zsh/zpty
zpty shell zsh -f -i
zpty -w shell "PS1='> '; fpath=($completion_dir \$fpath); autoload -U compinit; compinit -u -D -d $work/zcompdump"
zpty -w shell "compadd() { local -a m; builtin compadd -O m \"\$@\"; print -r -- \"\${(j: :)\${(o)m}}\" >>$work/matches; builtin compadd \"\$@\"; }"
zpty -w shell "print -r -- ready >$work/ready"
n=0
while [[ ! -e $work/ready ]] && (( n++ < 100 )); do sleep 0.1; done

failures=0
complete_line() {
  local line=$1 expected=$2
  rm -f $work/matches $work/done
  # The shell reads in order: once the line after the Tab has run, the completion is over.
  zpty -w -n shell "$line"$'\t\C-u'
  zpty -w shell "print -r -- done >$work/done"
  local n=0
  while [[ ! -e $work/done ]] && (( n++ < 200 )); do sleep 0.05; done
  local got
  local -a calls=(${(f)"$(<$work/matches 2>/dev/null)"}) sorted
  local call
  local -a ws
  for call in $calls; do
    ws=(${(o)${=call}})
    sorted+=("${(j: :)ws}")
  done
  got=${(j: | :)sorted}
  if [[ $got == $expected ]]; then
    print -r -- "ok: '$line' -> '$got'"
  else
    print -r -- "FAIL: '$line'"
    print -r -- "  expected: '$expected'"
    print -r -- "  got:      '$got'"
    failures=$(( failures + 1 ))
  fi
}

complete_line "krtio " "get info list pulse set watch"
complete_line "krtio wa" "watch"
complete_line "krtio get " "0 1"
complete_line "krtio get 0 d" "dock door"
complete_line "krtio get -o 0 p" "pump"
complete_line "krtio watch 0 -e " "both falling rising"
complete_line "krtio watch 0 --init" "--initial"
complete_line "krtio set 0 p" "pump"
complete_line "krtio set 0 pump=o" "off on"
complete_line "krtio pulse 0 f" "fan"

print "$failures failures"
(( failures == 0 ))
