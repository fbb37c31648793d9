# Sourced by the scripts: the parallelism and a timed step.
# NF_JOBS sets how many compilers and tests run at once (default: all cores).
JOBS=${NF_JOBS:-$(nproc)}

# stage NAME COMMAND...: runs the command and prints how long it took.
stage() {
  stage_name=$1
  shift
  stage_start=$(date +%s)
  echo "== $stage_name"
  "$@"
  echo "== $stage_name: $(($(date +%s) - stage_start)) s"
}
