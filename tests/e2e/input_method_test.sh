#!/usr/bin/env bash
# The program takes no text, so it starts without an input method whatever
# the desktop asks for: Qt's input-context plugins (compose by default, ibus
# where an ibus desktop sets QT_IM_MODULE) never load into it.
SWATCHLING=${1:?usage: input_method_test.sh path/to/swatchling}
source "$(dirname "$0")/harness.sh"
harness_use x11

start_xvfb
for module in "" compose ibus; do
    if [ -n "$module" ]; then
        QT_IM_MODULE=$module start_swatchling
    else
        unset QT_IM_MODULE QT_IM_MODULES
        start_swatchling
    fi
    maps=$(cat "/proc/$swatchling_pid/maps")
    # Plugins are seen here at all: the display platform's, and beside its
    # folder the input contexts that Qt would load by default.
    platform=$(grep -o '/[^ ]*/platforms/libqxcb\.so' <<<"$maps" | head -n1) ||
        fail "no display platform plugin among the program's mappings"
    contexts=$(dirname "$(dirname "$platform")")/platforminputcontexts
    ls "$contexts"/*compose* >/dev/null 2>&1 || fail "no compose input context in $contexts"
    if grep -q '/platforminputcontexts/' <<<"$maps"; then
        fail "QT_IM_MODULE='$module': an input context is loaded: $(grep -o '[^/]*inputcontext[^ ]*' <<<"$maps" | sort -u)"
    fi
    echo "ok: no input method loaded with QT_IM_MODULE='$module'"
    kill "$swatchling_pid"
    wait_for_exit "$swatchling_pid" 5 || fail "Swatchling did not end"
done
echo "input method: all checks passed"
