# wait_for, for the wine cases (sourced; the case defines fail).
# Waits for a condition: runs the command until it succeeds, at most SECONDS. A busy
# machine runs the program slowly, so a case waits for what it checks, never for a fixed
# time. The command may set why to say what it saw; a condition never met fails the case.
wait_for() { # seconds what command...
  local wait_limit=$1 wait_what=$2 wait_end=$((SECONDS + $1))
  shift 2
  why=""
  until "$@"; do
    [ $SECONDS -lt $wait_end ] || fail "$wait_what: not within $wait_limit s${why:+ ($why)}"
    sleep 0.5
  done
}
