# Sourced by the run scripts (Linux and Windows builds): the demo lab, a headless display, and their removal.
#
#   demo_lab_up DEVSIM      a lab with the fleet of scripts/lab-fleet.json behind link a; sets lab and state
#   demo_display_up         Xvfb on a free display number; sets display
#   demo_on_exit COMMAND    one more thing to do at exit, before the lab goes
# Everything is removed when the sourcing script exits.

lab=
state=
xvfb=
demo_exit_extra=

demo_cleanup() {
    [ -n "$demo_exit_extra" ] && eval "$demo_exit_extra"
    [ -n "$lab" ] && scripts/netlab down "$lab"
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    [ -n "$state" ] && rm -rf "$state"
}
trap demo_cleanup EXIT

demo_on_exit() {
    demo_exit_extra=$1
}

demo_lab_up() {
    local devsim=$1
    state=$(mktemp -d)
    scripts/netlab sweep
    lab=$(scripts/netlab up)
    scripts/netlab addrs "$lab" a 198.18.1.1 6
    scripts/netlab addrs "$lab" a 198.18.1.20 3
    scripts/netlab addrs "$lab" a 198.18.1.30 3
    scripts/netlab addrs "$lab" a 198.18.1.40 2
    scripts/netlab addrs "$lab" a 198.18.1.50 6
    (scripts/netlab exec "$lab" a "$devsim" --fleet scripts/lab-fleet.json --state-dir "$state" >"$state/devsim.out" 2>&1 &)
    for _ in $(seq 100); do grep -q ready "$state/devsim.out" 2>/dev/null && break; sleep 0.1; done
    # A lab whose simulator did not start would show an empty list as if the network held nothing.
    if ! grep -q ready "$state/devsim.out" 2>/dev/null; then
        echo "The demo lab's simulator did not start: $(cat "$state/devsim.out" 2>/dev/null)" >&2
        return 1
    fi
    echo "Lab $lab: $(cat "$state/devsim.out"); searches from 198.18.0.1"
}

demo_display_up() {
    display=":$((90 + RANDOM % 100))"
    Xvfb "$display" -screen 0 800x600x24 -nolisten tcp &
    xvfb=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
}
