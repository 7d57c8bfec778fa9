# End-to-end test helpers: run a program in a detached tmux pane of 80 x 25, type keys,
# read the screen back. Works without a terminal and without standard input: tmux runs
# its own server on a private socket that this library removes again.
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_init                      # temporary directory in $E2E_DIR, cleanup on exit
#   e2e_start "$E2E_DIR" "$bin"   # command runs in that directory
#   e2e_wait_for "Select Exam Class"
#   e2e_keys q
#   status=$(e2e_wait_exit)
#
# Every failing helper prints the reason and the screen, then exits 1.

E2E_SOCKET=""
E2E_DIR=""
E2E_STARTS=0
E2E_EXIT_FILE=""
E2E_TIMEOUT="${E2E_TIMEOUT:-15}"

e2e_tmux() { tmux -S "$E2E_SOCKET" "$@"; }

e2e_cleanup() {
  if [[ -n "$E2E_SOCKET" ]]; then
    tmux -S "$E2E_SOCKET" kill-server 2>/dev/null || true
  fi
  if [[ -n "$E2E_DIR" && -d "$E2E_DIR" ]]; then
    rm -rf -- "$E2E_DIR"
  fi
}

# Makes the temporary directory $E2E_DIR (with the tmux socket inside) and removes
# both when the script ends.
e2e_init() {
  E2E_DIR="$(mktemp -d "${TMPDIR:-/tmp}/praxo-e2e.XXXXXX")"
  E2E_SOCKET="$E2E_DIR/.tmux-0.sock"
  # A program started where there is no pool works in the study directory: keep it here,
  # away from the real one.
  export XDG_DATA_HOME="$E2E_DIR/.xdg-data"
  # faketime preloads its library before a sanitizer build's runtime; the runtime works
  # behind it, but refuses to start unless told not to check the order.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
  trap e2e_cleanup EXIT
}

# e2e_copy_pool SOURCE POOL DIR: the shipped pool POOL (its four files from SOURCE/data) in
# DIR, which is made when missing.
e2e_copy_pool() {
  local data="$1/data" pool="$2" dir="$3"
  mkdir -p "$dir"
  cp "$data/$pool.qdb" "$data/$pool.qdx" "$data/$pool.edx" "$data/$pool.edb" "$dir"/
}

# The pane's screen as text, one line per row.
e2e_screen() { e2e_tmux capture-pane -p -t e2e 2>/dev/null; }

e2e_fail() {
  echo "FAIL: $*" >&2
  echo "---- screen ----" >&2
  e2e_screen >&2 || true
  echo "----------------" >&2
  exit 1
}

# e2e_start DIR COMMAND...: starts COMMAND in DIR in a new detached 80 x 25 pane that
# stays after the command ends, so its exit status can be read.
e2e_start() {
  local dir="$1"
  shift
  [[ -n "$E2E_SOCKET" ]] || e2e_init
  E2E_EXIT_FILE=""
  e2e_stop
  # A new server on a socket of its own: a server that is still shutting down never
  # meets the next one.
  E2E_STARTS=$((E2E_STARTS + 1))
  E2E_SOCKET="$E2E_DIR/.tmux-$E2E_STARTS.sock"
  local cmd
  printf -v cmd '%q ' "$@"
  # A session with a placeholder first, so the options are set before the command runs.
  e2e_tmux -f /dev/null new-session -d -s e2e -x 80 -y 25 -c "$dir" "sleep 600" ||
    e2e_fail "tmux cannot start"
  e2e_tmux set-option -g default-terminal tmux-256color >/dev/null
  e2e_tmux set-option -g remain-on-exit on >/dev/null
  e2e_tmux set-option -g history-limit 0 >/dev/null
  e2e_tmux set-option -g escape-time 0 >/dev/null
  e2e_tmux set-window-option -g window-size manual >/dev/null 2>&1 || true
  e2e_tmux respawn-pane -k -t e2e -c "$dir" "cd $(printf '%q' "$dir") && exec $cmd" ||
    e2e_fail "cannot start: $cmd"
}

# e2e_start_recorded DIR COMMAND...: like e2e_start, but COMMAND runs under a shell that
# writes its exit status to a file, which e2e_wait_exit then reads. tmux 3.3 now and then
# marks a pane dead without recording the status; the file never misses it.
e2e_start_recorded() {
  local dir="$1"
  shift
  [[ -n "$E2E_DIR" ]] || e2e_init
  local cmd
  printf -v cmd '%q ' "$@"
  local file="$E2E_DIR/.exit-$((E2E_STARTS + 1))"
  rm -f -- "$file"
  e2e_start "$dir" bash -c "$cmd; echo \$? > $(printf '%q' "$file")"
  E2E_EXIT_FILE="$file"
}

# e2e_start_shown PROGRAM DIR ARGS...: PROGRAM in DIR, from a shell that then shows
# "EXIT:<status>" on the screen, which stays readable after the program has ended.
e2e_start_shown() {
  local program="$1" dir="$2"
  shift 2
  e2e_start "$dir" bash -c '"$0" "$@"; echo "EXIT:$?"; exec sleep 600' "$program" "$@"
}

# e2e_expect_shown_exit STATUS WHAT: waits for the "EXIT:" line of e2e_start_shown and
# fails unless it shows STATUS.
e2e_expect_shown_exit() {
  e2e_wait_for "EXIT:"
  e2e_screen | grep -qF "EXIT:$1" || e2e_fail "$2: exit status $(e2e_screen | grep -o 'EXIT:[0-9]*'), not $1"
}

# e2e_stop: ends the pane and its tmux server (e2e_start calls it before a new start).
e2e_stop() { e2e_tmux kill-server 2>/dev/null || true; }

# e2e_keys KEY...: keys as tmux names them (q, Enter, Up, C-c, ...).
e2e_keys() { e2e_tmux send-keys -t e2e "$@"; }

# e2e_type TEXT: the characters of TEXT, literally.
e2e_type() { e2e_tmux send-keys -t e2e -l -- "$1"; }

# e2e_wait_for TEXT [SECONDS]: waits until TEXT is on the screen.
e2e_wait_for() {
  local text="$1" limit="${2:-$E2E_TIMEOUT}"
  local deadline=$((SECONDS + limit))
  while ((SECONDS <= deadline)); do
    if e2e_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  e2e_fail "\"$text\" did not appear within ${limit}s"
}

# e2e_wait_title_picture: waits for the title picture (braille cells) or the notice shown
# in its place, and fails when an error screen comes instead.
e2e_wait_title_picture() {
  local deadline=$((SECONDS + E2E_TIMEOUT)) screen
  while ((SECONDS <= deadline)); do
    screen="$(e2e_screen)"
    grep -qF "Error Encountered" <<<"$screen" && e2e_fail "the title picture failed"
    if LC_ALL=C grep -q $'\xe2[\xa0-\xa3]' <<<"$screen" || grep -qF "CGA Graphics support" <<<"$screen"; then
      return 0
    fi
    sleep 0.1
  done
  e2e_fail "neither the title picture nor its notice appeared within ${E2E_TIMEOUT}s"
}

# e2e_wait_gone TEXT [SECONDS]: waits until TEXT is no longer on the screen.
e2e_wait_gone() {
  local text="$1" limit="${2:-$E2E_TIMEOUT}"
  local deadline=$((SECONDS + limit))
  while ((SECONDS <= deadline)); do
    if ! e2e_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  e2e_fail "\"$text\" still on the screen after ${limit}s"
}

# e2e_expect_screen TEXT: fails unless TEXT is on the screen now.
e2e_expect_screen() {
  e2e_screen | grep -qF -- "$1" || e2e_fail "\"$1\" is not on the screen"
}

# e2e_row N: row N (1-based) of the screen.
e2e_row() { e2e_screen | sed -n "${1}p"; }

# e2e_format FORMAT: a tmux format of the pane (#{alternate_on}, #{cursor_flag}, ...).
e2e_format() { e2e_tmux display-message -p -t e2e "$1"; }

# e2e_pid: the process id of the program in the pane.
e2e_pid() { e2e_format '#{pane_pid}'; }

# e2e_child_pid: the process id of the first child of the pane's process (the program,
# when the pane runs it from a wrapper shell).
e2e_child_pid() {
  local parent stat rest
  parent="$(e2e_pid)"
  for stat in /proc/[0-9]*/stat; do
    { read -r rest <"$stat"; } 2>/dev/null || continue
    rest="${rest##*) }"  # fields after "pid (comm) "
    rest="${rest#* }"    # drop the state
    if [[ "${rest%% *}" == "$parent" ]]; then
      stat="${stat#/proc/}"
      echo "${stat%/stat}"
      return 0
    fi
  done
  e2e_fail "no child process of the pane"
}

# e2e_wait_exit [SECONDS]: waits until the program has ended and prints its exit
# status (128 + N when signal N killed it). tmux clears the screen of a dead pane: a
# test that reads the screen after the end runs the program from a wrapper shell.
e2e_wait_exit() {
  local limit="${1:-$E2E_TIMEOUT}"
  local deadline=$((SECONDS + limit))
  while ((SECONDS <= deadline)); do
    if [[ -n "${E2E_EXIT_FILE:-}" ]]; then
      if [[ -s "$E2E_EXIT_FILE" ]]; then
        cat -- "$E2E_EXIT_FILE"
        return 0
      fi
    elif [[ "$(e2e_format '#{pane_dead}')" == 1 ]]; then
      # tmux may mark the pane dead a moment before it records the status.
      local sig status
      sig="$(e2e_format '#{pane_dead_signal}')"
      status="$(e2e_format '#{pane_dead_status}')"
      if [[ -n "$sig" && "$sig" != 0 ]]; then
        echo $((128 + sig))
        return 0
      elif [[ -n "$status" ]]; then
        echo "$status"
        return 0
      fi
    fi
    sleep 0.1
  done
  e2e_fail "the program did not end within ${limit}s (pane_dead=$(e2e_format '#{pane_dead}') status=$(e2e_format '#{pane_dead_status}') server=$(e2e_tmux list-sessions 2>&1 | head -1))"
}
