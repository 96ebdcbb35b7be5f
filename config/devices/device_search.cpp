/*
 * Gives the global deviceSearch its storage, which lasts the whole run.
 */
#include "config/devices/device_search.h"

DeviceSearch deviceSearch;
