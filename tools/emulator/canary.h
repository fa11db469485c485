#pragma once
// The race checker's canary of the tools (scripts/tsan.sh sets
// VELKOR_TOOL_CANARY to a tool's name while a test starts that tool): a
// value written by a thread of the tool and read by its main thread with
// nothing that orders the two, raced once, which the checker must find
// reported in the tool's own report file, not the test's. Does nothing
// when the variable names another tool or none.
void raceIfCanary(const char *tool);
