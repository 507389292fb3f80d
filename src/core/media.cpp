/*
 * Holds the installed media services behind an atomic pointer, with a do-nothing default.
 */
#include "core/media.h"

#include <atomic>

namespace {
cMediaServices g_DefaultMedia;
std::atomic<cMediaServices*> g_pMedia{&g_DefaultMedia};
}  // namespace

cMediaServices& Media() { return *g_pMedia.load(); }
// Returns the services that were installed before.
cMediaServices* SetMedia(cMediaServices* p) { return g_pMedia.exchange(p ? p : &g_DefaultMedia); }
