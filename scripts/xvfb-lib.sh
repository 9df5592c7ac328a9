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
# Shown windows of the program that the window manager takes for dialogs (message boxes). The
# calculation's own window («Расчеты») is one too while a run lasts, but it asks nothing: it
# closes itself, and a key pressed into it stops the run.
dialogs() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG || continue
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "Расчеты" ] || echo "$w"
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

# ---- Drawing a design from a new project: the steps the walks through new designs share. The
# walk's project is $work/design.grd. The main window is maximized by the program and the drawing
# window by the walk, so the tool bar, the drawing and its table lie where they are written here.
tab_y=144; tool_y=119
declare -A tab=([pipes]=55 [radiators]=181 [fittings]=291 [sources]=522 [devices]=751 [construction]=834)
first_tool=12; second_tool=45

step() { echo "$me: $*"; }
screen() { shot "$me-$1.png"; }
pause() { sleep "${1:-0.3}"; }
alive() { kill -0 "$pid" 2>/dev/null; }
page() { click "${tab[$1]}" "$tab_y"; pause 0.6; }
tool() { click "$1" "$tool_y"; pause; }
# A press at ($1, $2) dragged to ($3, $4) and let go there: how pipes and zones are drawn.
drag() {
  xdotool mousemove --sync "$1" "$2" mousedown 1; pause 0.2
  xdotool mousemove --sync $((($1 + $3) / 2)) $((($2 + $4) / 2)); pause 0.1
  xdotool mousemove --sync "$3" "$4"; pause 0.2
  xdotool mouseup 1; pause 0.4
}
# ASCII text typed into the field at ($1, $2) in place of what it holds. (Letters outside the
# keyboard's map reach the program through a changed key map, which races the typing.)
type_at() { click "$1" "$2"; pause; xdotool key --clearmodifiers End shift+Home Delete; xdotool type --delay 30 "$3"; }
# The program's shown dialogs but the forms the walk works in now ($forms).
forms=""
boxes() { dialogs | grep -vxF -e "${forms:-none}" || true; }
# Fails when a message box shows (a picture of it is kept).
no_box_now() {
  local box
  for box in $(boxes); do
    shot "$me-box.png" "$box"
    fail "$1: a message box \"$(xdotool getwindowname "$box")\" shows (picture $me-box.png)"
  done
}

# The start: no message box, at once or a little later.
quiet_start() {
  [ "$answered" -eq 0 ] || fail "$answered message boxes at the start"
  sleep 3
  no_box_now "the start"
  screen start
}

# General data (Ctrl+Y): the project's name $1, its place and designer, the variant, the climate
# zone, the carrier's temperatures, the boiler's own loss and volume; pipe type A from the pipe
# catalog (F1 in its cell, Выбрать: the first series). Then saved as $work/design.grd (Ctrl+S asks
# for the name): the calculation writes its files beside it.
general_data() {
  local gx gy gw gh gs cx cy cw ch cs general
  key ctrl+y
  await_window '^Данные - Общие$'
  general=$window forms=$window
  read -r gx gy gw gh gs <<<"$(geometry "$general")"
  type_at $((gx + 270)) $((gy + 40)) "$1"
  type_at $((gx + 270)) $((gy + 64)) "Test"
  type_at $((gx + 270)) $((gy + 88)) "Designer"
  click $((gx + 270)) $((gy + 112)); pause 0.5
  xdotool key Home Return; pause
  no_box_now "the variant"
  click $((gx + 540)) $((gy + 40))                 # the first climate zone
  type_at $((gx + 90)) $((gy + 182)) 75            # Tп
  type_at $((gx + 230)) $((gy + 182)) 10           # dT
  type_at $((gx + 450)) $((gy + 157)) 5000         # the source's dP
  type_at $((gx + 450)) $((gy + 182)) 30           # its volume
  click $((gx + 80)) $((gy + 312)); pause 0.5      # type A's pipe series
  xdotool key F1
  await_window '^Каталог труб$'
  shot "$me-pipe-catalog.png" "$window"
  read -r cx cy cw ch cs <<<"$(geometry "$window")"
  click $((cx + 90)) $((cy + 33))                  # the first series
  click $((cx + 483)) $((cy + 36))                 # Выбрать
  wait_for 10 window_gone || fail "the pipe catalog stays after Выбрать"
  xdotool key Return; pause 0.5
  shot "$me-general-data.png" "$general"
  click $((gx + 546)) $((gy + 478))                # OK
  caption='^Данные - Общие$'
  wait_for 10 window_gone || fail "the general data form stays after OK"
  forms=""
  no_box_now "the general data's OK"

  key ctrl+s
  await_window '^Сохранить данные$'
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool type --delay 20 "$work/design.grd"
  xdotool key Return
  wait_for 30 titled 'design\.grd' || fail "the project is not saved as design.grd"
  step "general data entered, project saved as design.grd"
}

# Rooms (Ctrl+P): one row typed in for each argument "symbol|tвн|Qo|description", Tab from cell to
# cell; then the drawing window maximized in the main window (its maximize button).
rooms_form() {
  local rx ry rw rh rs row=0 symbol temperature load name dx dy dw dh ds
  key ctrl+p
  await_window '^Данные - Помещения$'
  forms=$window
  read -r rx ry rw rh rs <<<"$(geometry "$window")"
  for room in "$@"; do
    IFS='|' read -r symbol temperature load name <<<"$room"
    click $((rx + 30)) $((ry + 52 + 21 * row)); pause
    xdotool type --delay 40 "$symbol"; xdotool key Tab
    xdotool type --delay 40 "$temperature"; xdotool key Tab
    xdotool type --delay 40 "$load"; xdotool key Tab Tab
    xdotool type --delay 40 "$name"; xdotool key Return; pause 0.5
    no_box_now "room $symbol"
    row=$((row + 1))
  done
  shot "$me-rooms.png" "$forms"
  click $((rx + 48)) $((ry + rh - 75))             # OK
  caption='^Данные - Помещения$'
  wait_for 10 window_gone || fail "the rooms form stays after OK"
  forms=""

  drawing_window() { drawing=$(window_named '^Данные - Рисунки$'); [ -n "$drawing" ]; }
  wait_for 30 drawing_window || fail "no drawing window"
  read -r dx dy dw dh ds <<<"$(geometry "$drawing")"
  click $((dx + dw - 34)) $((dy + 11))
  maximized() { drawing_window && [ "$(geometry "$drawing" | cut -d' ' -f3)" = 1600 ]; }
  wait_for 10 maximized || fail "the drawing window does not maximize"
  pause 1
}

# The middle of the topmost spot of one colour in a part of the screen ("x y"): a connection dot.
spot() {
  xwd -root -silent | "$convert" xwd:- -crop "$4x$5+$2+$3" +repage -depth 8 rgb:- | "$py" -c '
import sys
w, h, want = int(sys.argv[1]), int(sys.argv[2]), bytes.fromhex(sys.argv[3])
data = sys.stdin.buffer.read()
xs, ys = [], []
for i in range(0, len(data) - 2, 3):
    if data[i:i + 3] == want:
        xs.append((i // 3) % w); ys.append((i // 3) // w)
if ys:
    top = min(ys)
    xs = sorted(x for x, y in zip(xs, ys) if y <= top + 8)
    print(xs[len(xs) // 2] + int(sys.argv[4]), top + 5 + int(sys.argv[5]))' "$4" "$5" "$1" "$2" "$3"
}

# The heat source of the tool at x = $1 placed with a click at ($2, $3); its red (supply) and blue
# (return) connections found on the screen, left in (sx, sy) and (bx, by).
place_boiler() {
  page sources
  tool "$1"
  click "$2" "$3"; pause 0.6
  key Escape; click 1500 900; pause 0.5
  screen boiler
  read -r sx sy <<<"$(spot ff0000 $(($2 - 80)) $(($3 - 70)) 180 140)"
  read -r bx by <<<"$(spot 0000ff $(($2 - 80)) $(($3 - 70)) 180 140)"
  [ -n "${sx:-}" ] && [ -n "${bx:-}" ] || fail "the boiler shows no red and blue connection"
  step "boiler at ($2, $3): supply connection at ($sx, $sy), return at ($bx, $by)"
}

pulldown=""
# Holds the tool at x = $1 down until its pull-down shows and lets go on its item $2 (0 the first,
# -1 the last).
pull_down() {
  local try id x y w h ws item
  for try in 1 2 3; do
    xdotool mousemove --sync "$1" "$tool_y" mousedown 1
    wait_for 10 menu_up && break
    xdotool mouseup 1; pause 1
  done
  [ -n "$menu" ] || fail "the tool at $1 shows no pull-down"
  pause 0.5
  read -r id x y <<<"$menu"
  read -r x y w h ws <<<"$(geometry "$id")"
  pulldown=$id
  # Its lines are 24 pixels apart, the first 13 below its top.
  if [ "$2" -lt 0 ]; then item=$((y + h - 16)); else item=$((y + 13 + 24 * $2)); fi
  xdotool mousemove --sync $((x + 60)) "$item"; pause
  xdotool mouseup 1; pause 0.5
}
# The catalog dialog of a tool: its item typed to ($2, empty for the first), Копировать, OK; a
# picture of it as $3. The copied type, the only one of the project, is then chosen in the pull-down.
copy_from_catalog() {
  local form kx ky kw kh ks
  pull_down "$1" -1
  await_window '^Каталожные данные - '
  form=$window
  read -r kx ky kw kh ks <<<"$(geometry "$form")"
  click $((kx + 90)) $((ky + 33)); pause
  [ -z "$2" ] || { xdotool type --delay 30 "$2"; pause 0.5; }
  click $((kx + 255)) $((ky + 51)); pause 0.5     # Копировать
  shot "$me-$3.png" "$form"
  click $((kx + 326)) $((ky + 382))               # OK
  wait_for 10 window_gone || fail "the catalog dialog stays after OK"
  alive || fail "the program ended on the catalog dialog's OK"
  no_box_now "the catalog dialog's OK"
  # The copied type, the only one of the project, is the second line of the pull-down.
  pull_down "$1" 1
}

# The pump of the devices' page on the pipe at ($1, $2).
place_pump() {
  page devices
  tool "$first_tool"
  click "$1" "$2"; pause 0.6
  key Escape
  no_box_now "placing the pump"
}

# Room zones: the construction page's first tool, and the drawing's table scrolled to its
# «Помещения» tab. `zone` left right number [top bottom] drags a zone from ($1, top) to ($2,
# bottom), 225 and 790 unless given, and types the room's symbol $3 into its row of the table (it
# lists the zones in the order they are drawn, 20 pixels apart).
zones_page() {
  page construction
  for i in 1 2 3; do click 635 672; pause 0.2; done
  click 55 672; pause 0.5
}
zone() {
  tool "$first_tool"
  drag "$1" "${4:-225}" "$2" "${5:-790}"
  click 40 $((694 + 20 * $3)); pause
  xdotool type --delay 40 "$3"; xdotool key Return; pause 0.5
  no_box_now "room zone $3"
}

# F9 ends without errors: no question about the list of errors. $1 names the pictures.
calculate_clean() {
  local before
  before=$(stat -c %y "$work/design.grr" 2>/dev/null || true)
  key F9
  ran() {
    [ -z "$(dialogs)" ] || return 0
    [ -e "$work/design.grr" ] && [ "$(stat -c %y "$work/design.grr")" != "$before" ] && sleep 2 && [ -z "$(dialogs)" ]
  }
  wait_for 180 ran || fail "F9: the calculation does not end"
  if [ -n "$(dialogs)" ]; then
    shot "$me-$1-box.png" "$(dialogs | head -1)"
    answer_boxes Return
    caption='^Список ошибок$'
    wait_for 20 window_up && shot "$me-$1-errors.png" "$window"
    fail "F9 ends with errors (pictures $me-$1-box.png, $me-$1-errors.png)"
  fi
}

# The result tables (Итоги: Общие, Трубопроводы, Отопительные приборы; its items lie 22 pixels
# apart, the first 10 below its top).
results_window() {
  open_menu 5
  menu_item "$menu" $((10 + 22 * $1))
  await_window "^$2\$"
  screen "$3"
}
# The print dialog (its caption $2, «Печать» unless given) taken with Return and the file dialog
# that follows: the file $1.
print_to_file() {
  await_window "${2:-^Печать\$}"
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers Return
  await_window '^Печать в файл$'
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool type --delay 20 "$1"
  xdotool key Return
  pdf=$1
  printed() { [ -s "$pdf" ] && [ -z "$(window_named '^Печатаем$')" ]; }
  wait_for 120 printed || fail "no PDF $pdf"
}
# Prints every result table (Файл > Печать таблицы) to $1.pdf and its text to $1.txt; $2 names
# the screenshots.
print_results() {
  results_window 0 'Итоги - Общие' "$2-general"
  results_window 2 'Итоги - Трубопроводы' "$2-pipes"
  results_window 3 'Итоги - Отопительные приборы' "$2-radiators"
  open_menu 0
  menu_item "$menu" 146
  print_to_file "$1.pdf"
  pdftotext -layout -enc UTF-8 "$1.pdf" "$1.txt"
}
