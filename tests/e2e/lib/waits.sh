# The waits of the tests, scaled alike, and conditions to wait on.

# Every wait of the tests: up to $1 seconds for a command to succeed, looking
# again every 50 ms (the one sleep here: the pace of the looking, not a
# wait of its own). A slow machine may scale every wait at once with
# SWATCHLING_WAIT_SCALE (say 2); a wait that runs out fails with the reason
# its caller gives.
wait_up_to() {
    local seconds=$1 now deadline
    shift
    now=${EPOCHREALTIME//[!0-9]/}
    deadline=$(awk -v now="$now" -v s="$(scaled_seconds "$seconds")" \
        'BEGIN { printf "%.0f", now + s * 1000000 }')
    while :; do
        "$@" && return 0
        now=${EPOCHREALTIME//[!0-9]/}
        [ "$now" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# $1 seconds, as SWATCHLING_WAIT_SCALE stretches them.
scaled_seconds() {
    awk -v s="$1" -v k="${SWATCHLING_WAIT_SCALE:-1}" 'BEGIN { print s * k }'
}

# The next line a helper writes on file descriptor $2, in line, waiting up to
# $1 seconds for it, scaled as every wait is.
read_line_within() {
    read -r -t "$(scaled_seconds "$1")" line <&"$2"
}

# The usual wait: ten seconds.
wait_for() {
    wait_up_to 10 "$@"
}

# Conditions to wait on that run command $2... anew each time: whether it
# prints $1, and whether it prints anything. (A "$(...)" in a wait_for line
# runs once, before the wait.)
prints() {
    [ "$("${@:2}")" = "$1" ]
}
prints_something() {
    [ -n "$("$@")" ]
}
