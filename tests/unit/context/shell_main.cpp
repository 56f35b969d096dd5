/*
 * Hands control to run from the shell library; main returns 0 implicitly if run returns.
 */
#include "lib.h"

int main() { kv_desktop_lib::run(); }
