# Sourced by the shell checks: a scratch folder ($work) removed at exit,
# and fail, which says what failed and makes the check fail ($failed).
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $1"
  failed=1
}
