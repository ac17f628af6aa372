// Linked into the test programs that open windows: points LeakSanitizer at the suppressions for
// what the display's own libraries (X11, Mesa) keep until the process ends. The options have to
// be known when the program starts, so the runtime asks the program for them.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_options() { return "suppressions=" TARNEL_LSAN_SUPPRESSIONS; }
#endif
