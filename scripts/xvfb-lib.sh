# The common part of the tests that drive the built program on a virtual X server of
# 1600 x 1000 with a window manager, through real keys and mouse clicks (xdotool).
# A test sets `me` (its name, the prefix of its messages and pictures), sources this file and calls
#   start_session <hv binary> <project file> <screenshots folder> <name of the project's copy>
# which starts the server, the window manager and the program on a copy of the project in a
# temporary folder ($work) with fresh user folders, and waits for the main window ($main).
# With an empty project file the program starts on its own new project, and the last argument is
# a pattern of the main window's caption.
# A test exits with 77 (skipped) when a tool is missing (scripts/setup installs them).

convert=/usr/bin/convert; [ -x "$convert" ] || convert=$(command -v convert || true)
# The readers of the outputs are the system's packages, whatever python3 comes first.
py=/usr/bin/python3; [ -x "$py" ] || py=python3

# Skips the test unless every named program is there.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$me: $tool is missing (scripts/setup)"; exit 77; }
  done
}
# Skips the test unless the system's python3 has every named module.
need_python() {
  local module
  for module in "$@"; do
    "$py" -c "import $module" 2>/dev/null || { echo "$me: python3 module $module is missing (scripts/setup)"; exit 77; }
  done
}

xvfb="" wm="" pid="" work="" main="" shots=""
cleanup() {
  for p in $pid $wm $xvfb; do kill "$p" 2>/dev/null || true; done
  [ -z "$work" ] || rm -rf "$work"
}

# Waits up to $1 seconds for the command in the remaining arguments to succeed; gives up early
# when the program has ended.
wait_for() {
  local deadline=$((SECONDS + $1)); shift
  while :; do
    "$@" && return 0
    [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || return 1
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# A picture of the screen, or of one window ($2) with its frame: the window manager keeps windows
# shown after the first one out of the screen's own picture.
shot() {
  if [ -n "${2:-}" ]; then xwd -id "$2" -frame -silent | "$convert" xwd:- "$shots/$1"
  else xwd -root -silent | "$convert" xwd:- "$shots/$1"; fi
}
# Ends the test as failed: a picture of the screen and of each shown window, the program's output.
fail() {
  echo "$me: $*"
  shot "$me-failed.png" || true
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    echo "$me: shown: $(xdotool getwindowname "$w" 2>/dev/null) at $(geometry "$w")"
    xwd -id "$w" -silent | "$convert" xwd:- "$shots/$me-failed-$w.png" || true
  done
  tail -40 "$work/hv.log"
  exit 1
}
# The first shown window whose name matches the pattern.
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
# "x y width height state" of a window on the screen (its client area).
geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} /Map State:/ {m=$3} END {print x, y, w, h, m}'
}
# Shown windows of the program that the window manager takes for dialogs (message boxes).
dialogs() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && echo "$w"
  done
  return 0
}
# Answers the message boxes that show now with the key $1: Return for the default button,
# Escape for No or Cancel.
answered=0
answer_boxes() {
  local box
  for box in $(dialogs); do
    xdotool windowactivate --sync "$box" 2>/dev/null || true
    xdotool key --clearmodifiers "$1" 2>/dev/null && answered=$((answered + 1))
    sleep 0.3
  done
}

start_session() {
  local hv project copy
  hv=$(realpath "$1"); project=$2; shots=$(realpath -m "$3"); copy=$4
  need_tools Xvfb openbox xdotool xwd xwininfo xprop python3 "$convert"
  mkdir -p "$shots"
  work=$(mktemp -d)
  trap cleanup EXIT
  mkdir -p "$work/home" "$work/runtime"
  chmod 700 "$work/runtime"
  [ -z "$project" ] || cp "$project" "$work/$copy"

  # The server picks a free display itself and writes its number when it is ready (a display
  # chosen here could be taken by another server between the choice and the start).
  : >"$work/display"
  # Without -noreset the server starts over each time its last client leaves, and a client that
  # connects meanwhile (the window manager, right after the probe below) is refused.
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  server_up() {
    [ -s "$work/display" ] && grep -q '^[0-9][0-9]*$' "$work/display" &&
      DISPLAY=:$(cat "$work/display") xdotool getmouselocation >/dev/null 2>&1
  }
  wait_for 30 server_up || { echo "$me: the virtual X server did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=:$(cat "$work/display") HOME=$work/home XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb
  unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
  # The window manager is started again when it ends before it is up (three tries).
  wm_up() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$wm" 2>/dev/null && return 1
    [ "$wm_tries" -lt 3 ] || return 1
    wm_tries=$((wm_tries + 1)); sleep 0.5
    openbox --sm-disable >>"$work/openbox.log" 2>&1 &
    wm=$!
    return 1
  }
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm=$! wm_tries=1
  wait_for 30 wm_up || { echo "$me: the window manager did not start ($wm_tries tries)"; cat "$work/openbox.log"; exit 1; }

  # A sanitizer build reports the system libraries' own leaks at exit: not the program's.
  export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/lsan.supp:print_suppressions=0"
  if [ -n "$project" ]; then
    "$hv" "$work/$copy" >"$work/hv.log" 2>&1 &
    main_pattern=${copy//./\\.}
  else
    "$hv" >"$work/hv.log" 2>&1 &
    main_pattern=$copy
  fi
  pid=$!

  # Start-up: the main window shows; a message about a catalog the fresh folders lack waits for
  # its OK, and is answered.
  main_up() { main=$(window_named "$main_pattern"); [ -n "$main" ] || { answer_boxes Return; return 1; }; }
  wait_for 180 main_up || fail "no main window"
  echo "$me: main window $main; start-up messages answered: $answered"
}

click() { xdotool mousemove --sync "$1" "$2" click 1; }
key() { xdotool windowactivate --sync "$main" 2>/dev/null || true; xdotool key --clearmodifiers "$@"; }

# The captions of the main menu: the middle x of each, found in a picture of the menu bar.
menu_bar() {
  read -r mx my mw mh ms <<<"$(geometry "$main")"
  xwd -root -silent | "$convert" xwd:- -crop "${mw}x12+${mx}+$((my + 4))" +repage -colorspace Gray \
    -threshold 45% -compress none pbm:- | python3 -c '
import sys
words = " ".join(l for l in sys.stdin.read().splitlines() if not l.startswith("#")).split()
w, h = int(words[1]), int(words[2])
bits = words[3:]
dark = [any(bits[y * w + x] == "1" for y in range(h)) for x in range(w)]
spans, start, gap = [], None, 0
for x, d in enumerate(dark + [False] * 8):
    if d:
        if start is None: start = x
        gap, end = 0, x
    elif start is not None:
        gap += 1
        if gap >= 6:
            # The arrow of a caption with a menu and the icon of a caption with a command are
            # narrower than the text of any caption: they are not captions of their own.
            if end - start > 16 or not spans: spans.append((start, end))
            start = None
print(" ".join(str((a + b) // 2) for a, b in spans))'
}

# The program's shown menus (windows without a name of their own): "id x y" each.
menus() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = hv ] || continue
    read -r x y ww wh ws <<<"$(geometry "$w")"
    [ "$ww" -lt 1000 ] && echo "$w $x $y"
  done
  return 0
}
menu=""
menu_up() { menu=$(menus | tail -1); [ -n "$menu" ]; }
menu_count() { [ "$(menus | wc -l)" -ge "$1" ]; }
# Opens the main menu's caption number $1 (from 0); leaves the menu's "id x y" in $menu.
open_menu() {
  local captions
  read -r -a captions <<<"$(menu_bar)"
  [ "${#captions[@]}" -gt "$1" ] || fail "the menu bar shows ${#captions[@]} captions"
  read -r mx my mw mh ms <<<"$(geometry "$main")"
  # After a dialog the first click may only bring the main window forward: a second one opens.
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  click $((mx + captions[$1])) $((my + 10))
  wait_for 3 menu_up || { click $((mx + captions[$1])) $((my + 10)); wait_for 10 menu_up; } ||
    fail "the menu caption $1 opens no menu"
  sleep 0.5
}
# A click on the item $2 pixels below the top of the shown menu "$1" ("id x y").
menu_item() {
  local id x y
  read -r id x y <<<"$1"
  click $((x + 60)) $((y + $2))
}

# A window with the caption $1 (a pattern) shows within a minute; it is left in $window.
window="" caption=""
window_up() { window=$(window_named "$caption"); [ -n "$window" ]; }
window_gone() { [ -z "$(window_named "$caption")" ]; }
await_window() { caption=$1; wait_for 60 window_up || fail "no window \"$1\""; sleep 1; }

# The main window's caption names the project open now.
titled() { xdotool getwindowname "$main" 2>/dev/null | grep -q "$1"; }
# The open dialog (Ctrl+O, or the command $3 when given), the file's name $1 typed into it (a
# picture of it as $2 when given).
open_project() {
  if [ -n "${3:-}" ]; then "$3"; else key ctrl+o; fi
  caption='^Открыть данные$'
  wait_for 60 window_up || fail "Ctrl+O shows no open dialog"
  sleep 1
  [ -z "${2:-}" ] || shot "$2" "$window"
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool type --delay 20 "$1"
  xdotool key Return
  wait_for 60 window_gone || fail "the open dialog stays"
  wait_for 60 titled "$(basename "$1" | sed 's/\./\\./g')" || fail "the open dialog opened no $1"
}
# F9 calculates the project $1 (its path without the extension); the question whether to see
# the list of errors is answered No. Waits for the results file $2 (an extension).
calculate() {
  calc_file="$1.$2"
  calc_before=$(stat -c %y "$calc_file" 2>/dev/null || true)
  key F9
  # The errors file is in place a moment before the run asks whether to show its errors: the run
  # counts as ended once the file is new and no box has shown for two seconds.
  calc_quiet_since=""
  calculated() {
    answer_boxes Escape
    if [ -e "$calc_file" ] && [ "$(stat -c %y "$calc_file")" != "$calc_before" ] && [ -z "$(dialogs)" ]; then
      calc_quiet_since=${calc_quiet_since:-$SECONDS}
      [ $((SECONDS - calc_quiet_since)) -ge 2 ]
    else
      calc_quiet_since=""
      return 1
    fi
  }
  wait_for 180 calculated || fail "the calculation does not run or does not end"
}
# Alt+F4; the questions on the way are answered with the key $1. Fails unless the program ends
# with status 0.
close_program() {
  local status=0
  close_answer=$1
  key alt+F4
  ended() { answer_boxes "$close_answer"; ! kill -0 "$pid" 2>/dev/null; }
  wait_for 60 ended || fail "still running after Alt+F4"
  wait "$pid" || status=$?
  pid=""
  echo "$me: pictures in $shots, exit status $status"
  [ "$status" -eq 0 ] || { tail -150 "$work/hv.log"; exit 1; }
}
