// Preloaded into a program, this free keeps every block: no address is handed out twice.
extern "C" void free(void*) noexcept {}
