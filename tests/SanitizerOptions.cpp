// Linked into every test program. The options have to be known when the program starts, so the
// runtimes ask the program for them.
#if defined(__SANITIZE_ADDRESS__)
// This runtime sizes a thread's dynamically loaded TLS block by reading a header that the C
// library no longer writes; when a block happens to sit where that header is expected, the leak
// check scans a garbage range and crashes. Mesa's driver uses such TLS. Without the interception
// the blocks are ordinary heap blocks reached from the thread's TLS, so nothing goes unscanned.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

// The suppressions for what the display's own libraries (X11, Mesa) keep until the process ends.
extern "C" const char* __lsan_default_options() { return "suppressions=" TARNEL_LSAN_SUPPRESSIONS; }
#endif
