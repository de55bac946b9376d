// A shared library that is not an engine: it lacks the entry point.
extern "C" __attribute__((visibility("default"))) int feedwright_something_else() {
    return 0;
}
