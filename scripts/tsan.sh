#!/usr/bin/env bash
# Builds tests with ThreadSanitizer into build-tsan/ (or $VELKOR_TSAN_DIR)
# and runs them offscreen with the suppressions of tests/tsan.supp and the
# report filter (what Qt, not built with the sanitizer, hands between
# threads or does alone) linked into each test and into every program the
# tests start (the program, the emulator, its set-up tool). Every process
# writes its reports to a file of its own, so a report of a program a test
# started counts as much as the test's own, whatever the test does with
# that program's output or exit status. Fails when a test fails or any
# process of it reports anything, and when one of the canary races goes
# unreported: those of tests/support/tsan_canary.cpp (in a queued slot, in
# a destructor run by deleteLater, in plain code; a text copied, a record
# looked up, an object used after another thread deleted it, a buffer Qt's
# code copies while another thread fills it; two threads resizing one
# QByteArray, appending to one QString or to one QStringList), and those of
# the programs the tests start (tools/emulator/canary.cpp, raced when
# VELKOR_TOOL_CANARY names the program): inside the emulator while
# test_stopped_writes drives it, inside its set-up tool while
# test_mainwindow runs it, each test passing: the suppressions must hide no
# race of the program's own code, and no process's report may go unread.
#
#   scripts/tsan.sh [test ...]   default: the tests of runs, settings and
#                                saves, test_mainwindow (which runs the
#                                set-up tool) among them
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELKOR_TSAN_DIR:-$root/build-tsan}
bash "$root/scripts/deps.sh" qtbase5-dev libqt5serialport5-dev qttranslations5-l10n cmake ninja-build g++ \
    binutils srecord
tests=("$@")
if [ ${#tests[@]} -eq 0 ]; then
    tests=(test_settings_run test_settings_dialog test_mainwin_exec test_mainwin_quick test_tools_exec
           test_exec test_prog_runs test_view_run test_appdata test_concurrent_saves
           test_failure_reasons test_file_faults test_memory_cmds test_damaged_numbers
           test_dev24 test_dev25 test_avr8 test_spi25_wire test_cmd_selector test_startup test_stopped_writes
           test_mainwindow)
fi
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja ${VELKOR_CMAKE_ARGS:-} -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
        -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread
fi
cmake --build "$build" --parallel "$(nproc)" --target "${tests[@]}" test_stopped_writes test_mainwindow tsan_canary velkor \
    velkor-emulator velkor-setup
export QT_QPA_PLATFORM=offscreen
# Each process's reports go to a file of its own (report.<pid>), the
# programs a test starts included. The longest history: a report whose
# earlier access cannot be restored has no frame to match a suppression
# against.
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp exitcode=66 history_size=7 ${TSAN_OPTIONS:-} log_path=$reports/report"
report='WARNING: ThreadSanitizer: '
# The files of the processes that reported since the last call, shown.
reported() {
    local files
    files=$(grep -l "$report" "$reports"/report.* 2>/dev/null || true)
    [ -n "$files" ] || return 1
    for f in $files; do
        echo "-- reports of process ${f##*.}:"
        cat "$f"
    done
    return 0
}
failed=()
for t in "${tests[@]}"; do
    echo "== $t"
    rm -f "$reports"/report.*
    "$build/tests/$t" || failed+=("$t")
    if reported; then
        failed+=("$t (race reports)")
    fi
done
for race in queued deleted plain text record freed filled resized appended listed; do
    echo "== tsan_canary $race (must be reported)"
    rm -f "$reports"/report.*
    status=0
    "$build/tests/tsan_canary" "$race" >/dev/null 2>&1 || status=$?
    if [ "$status" -eq 66 ] && cat "$reports"/report.* 2>/dev/null | grep -Eq "${report}(data race|heap-use-after-free)" \
        && cat "$reports"/report.* | grep -q "tsan_canary.cpp"; then
        echo "reported, as it must be"
    else
        cat "$reports"/report.* 2>/dev/null || true
        failed+=("tsan_canary $race (not reported)")
    fi
done
# The tools' canary: a race inside a tool that a passing test started
# (VELKOR_TOOL_CANARY names the tool); only the tool's own file holds its
# report. The tool's exit status is the test's to judge, so the report
# leaves it as it is.
tool_canary() {
    local tool=$1 test=$2 run=$3 status=0 found=false f
    echo "== $tool's canary, in $test \"$run\" (must be reported)"
    rm -f "$reports"/report.*
    VELKOR_TOOL_CANARY=$tool TSAN_OPTIONS="$TSAN_OPTIONS exitcode=0" "$build/tests/$test" "$run" >/dev/null 2>&1 \
        || status=$?
    for f in "$reports"/report.*; do
        if [ -f "$f" ] && grep -q "$report" "$f" && grep -q "($tool+" "$f" && grep -q "emulator/canary.cpp" "$f"; then
            found=true
        fi
    done
    if [ "$status" -eq 0 ] && $found; then
        echo "reported, as it must be"
    else
        echo "$test exited with $status"
        cat "$reports"/report.* 2>/dev/null || true
        failed+=("$tool's canary (not reported)")
    fi
}
tool_canary velkor-emulator test_stopped_writes "stopAtEveryRequest:emulator 24C256, request 1, answer on time"
tool_canary velkor-setup test_mainwindow "writersKeepAnotherCopysFile:velkor-setup"
if [ ${#failed[@]} -gt 0 ]; then
    echo "Failed or reported: ${failed[*]}"
    exit 1
fi
echo "All clean, every canary reported: ${tests[*]}"
