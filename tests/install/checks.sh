# Sourced by the install tests. check WHAT COMMAND...: runs the command and
# counts it as passed, or as failed with WHAT said; checks_end prints the
# counts and fails when any check failed.
passed=0 failed=0
check() {
    local what=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        echo "FAIL: $what"
        failed=$((failed + 1))
    fi
}

checks_end() {
    echo "$passed passed, $failed failed"
    [[ $failed == 0 ]]
}
