/*
 * Defines one settings object with static storage duration.
 */
#include "config/settings/settings.h"

Settings settings;
