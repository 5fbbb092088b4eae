/*
 * Returns a string literal, which callers must not free.
 */
#include "app/Version.h"

const char* nimbusVersion() { return "0.1.0"; }
