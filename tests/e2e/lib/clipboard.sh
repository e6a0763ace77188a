# The clipboard as the tests read and set it, through xclip on the X server
# of DISPLAY.

# The clipboard's text; where there is none, "<no clipboard: WHY>", with
# xclip's own word or the wait it gave up on (SWATCHLING_CLIPBOARD_LOOK_SECONDS,
# 5 unless a test says otherwise).
clipboard() {
    local status=0 seconds=${SWATCHLING_CLIPBOARD_LOOK_SECONDS:-5}
    timeout "$seconds" xclip -o -selection clipboard 2>"$work_dir/xclip.err" || status=$?
    case $status in
    0) ;;
    124) echo "<no clipboard: no answer in $seconds s>" ;;
    *) echo "<no clipboard: $(head -c 200 "$work_dir/xclip.err" | tr -s '\n' ' ' | sed 's/ $//')>" ;;
    esac
}

# Puts a text on the clipboard from a helper that keeps serving it until
# another program takes the clipboard over.
set_clipboard() {
    printf '%s' "$1" | xclip -i -selection clipboard -quiet >/dev/null 2>&1 &
    started_pids+=($!)
    clipboard_comes "$1" 5 || fail "could not set the clipboard; it held, look by look:$clipboard_looks"
}

# Waits up to $2 seconds for the clipboard to hold $1; what each look found
# and how long it took is in clipboard_looks, the last text in clipboard_now.
clipboard_comes() {
    clipboard_looks=""
    wait_up_to "$2" clipboard_holds "$1"
}
clipboard_holds() {
    local start=${EPOCHREALTIME/./}
    clipboard_now=$(clipboard)
    [ "$clipboard_now" = "$1" ] && return 0
    clipboard_looks+=" '$clipboard_now' in $(((${EPOCHREALTIME/./} - start) / 1000)) ms;"
    return 1
}

# The copy happens on the release; the event takes a moment to arrive.
expect_clipboard() {
    local expected=$1 what=$2
    clipboard_comes "$expected" 3 ||
        fail "$what: clipboard holds '$clipboard_now', expected '$expected'; look by look:$clipboard_looks"
    echo "ok: $what"
}

# The clipboard of the Wayland compositor at socket $1, as a client of it
# reads it; nothing while it is empty.
wayland_clipboard_of() {
    WAYLAND_DISPLAY=$1 timeout 5 wl-paste -n 2>/dev/null
}

# Waits for the Wayland clipboard at socket $1 to hold $2; $3 says what that
# shows.
expect_wayland_clipboard() {
    wait_for prints "$2" wayland_clipboard_of "$1" ||
        fail "$3: the Wayland clipboard holds '$(wayland_clipboard_of "$1")', expected '$2'"
    echo "ok: $3"
}
