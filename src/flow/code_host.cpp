/*
 * Holds the process-wide host pointer, starting at a default host; SetCodeHost swaps it, with null
 * restoring the default.
 */
#include "flow/code_host.h"

namespace {
cCodeHost g_DefaultCodeHost;
cCodeHost* g_pCodeHost = &g_DefaultCodeHost;
}  // namespace

cCodeHost& CodeHost() { return *g_pCodeHost; }

cCodeHost* SetCodeHost(cCodeHost* p) {
    cCodeHost* old = g_pCodeHost;
    g_pCodeHost = p ? p : &g_DefaultCodeHost;
    return old;
}
