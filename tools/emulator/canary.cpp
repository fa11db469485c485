/*
 * Races one write against one read, and only when VELKOR_TOOL_CANARY names this tool. A thread
 * writes canaryValue while the main thread spins on a relaxed flag, then reads the value and
 * joins.
 */
#include "canary.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

int canaryValue = 0;
std::atomic<bool> canaryWritten{false};

} // namespace

void raceIfCanary(const char *tool)
{
    const char *asked = std::getenv("VELKOR_TOOL_CANARY");
    if (!asked || std::strcmp(asked, tool) != 0)
        return;
    std::thread writer([] {
        canaryValue = 1;
        canaryWritten.store(true, std::memory_order_relaxed);
    });
    while (!canaryWritten.load(std::memory_order_relaxed))
        std::this_thread::yield();
    const int seen = canaryValue;
    writer.join();
    if (seen != 1)
        std::fprintf(stderr, "%s: canary lost\n", tool);
}
