// A shared library that is not an engine: it lacks the entry point.
extern "C" __attribute__((visibility("default"))) int something_else_than_an_engine() { return 0; }
