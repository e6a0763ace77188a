#!/usr/bin/env bash
# What a screen reader learns through AT-SPI: on a private Xvfb and a private
# session bus, with the accessibility bus and its registry started here,
# accessibility_check.py reads Swatchling's tree and drives it with xdotool.
SWATCHLING=${1:?usage: accessibility_test.sh path/to/swatchling}
source "$(dirname "$0")/harness.sh"
harness_use x11 clipboard

# Debian's Python, where python3-pyatspi lives.
python=/usr/bin/python3
"$python" -c "import pyatspi" 2>/dev/null || fail "python3-pyatspi is not installed"

start_xvfb

# A session bus of our own that starts nothing by itself: the bus launcher
# below is the only one.
cat >"$work_dir/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work_dir</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
# Each in a process group of its own, so that the cleanup ends what they
# start too (the accessibility bus and the registry it starts).
setsid dbus-daemon --config-file="$work_dir/session.conf" --nofork --print-address=3 \
    3>"$work_dir/bus" >"$work_dir/dbus.log" 2>&1 &
started_pids+=($!)
wait_for test -s "$work_dir/bus" || fail "no session bus: $(cat "$work_dir/dbus.log")"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work_dir/bus")
setsid /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work_dir/launcher.log" 2>&1 &
started_pids+=($!)
wait_for dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null 2>&1 ||
    fail "no accessibility bus: $(cat "$work_dir/launcher.log")"
# Accessibility on, as a desktop's settings turn it on: through the bus's
# status, which every launcher has (an option for it is gone from
# at-spi2-core 2.62's).
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null ||
    fail "the accessibility bus did not take IsEnabled"

set_clipboard "left alone"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_swatchling
"$python" "$(dirname "$0")/accessibility_check.py" "$window_x" "$window_y" "left alone" ||
    fail "the accessibility tree is wrong: swatchling said: $(cat "$work_dir/swatchling.log")"
echo "accessibility: all checks passed"
