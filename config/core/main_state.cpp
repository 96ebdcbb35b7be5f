/*
 * Defines a global mainState object; ConfigSession holds a separate member of that name.
 */
#include "config/core/main_state.h"

MainState mainState;
