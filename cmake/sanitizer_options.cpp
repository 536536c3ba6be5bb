// The sanitizer build's options, compiled into every program of that build
// (tests and the programs they start) so that they hold however it is started
// (CTest, by hand, under a debugger): the first report of any sanitizer fails
// the test, and a leak is a report.
#if defined(__SANITIZE_ADDRESS__)

extern "C" {

const char* __asan_default_options()
{
    return "detect_leaks=1:halt_on_error=1:abort_on_error=0";
}

const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

// One-time allocations that system libraries make for themselves and keep
// until exit; never project code. (fontconfig's configuration and font cache,
// loaded once by Pango through GTK.)
const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

// The build also makes UBSan's checks unrecoverable.
const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
}

#endif
