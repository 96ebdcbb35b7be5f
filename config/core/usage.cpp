#include "config/core/usage.h"

namespace config {

namespace {

// config's own arguments, one row each, as --help lists them.
constexpr platform::UsageRow kConfigRows[] = {
    {.form = "SMALL", .meaning = "display drivers from the driver path, else drive A:"},
    {.form = "BIG", .meaning = "display drivers from the disk in the current drive"},
    {.form = "--print [--json]", .meaning = "every field of KVCONFIG.FIL, its value and source"},
    {.form = "--check", .meaning = "whether KVCONFIG.FIL reads and the drivers are found"},
    {.form = "--set NAME=VALUE ...", .meaning = "change fields as the screens would, and save"},
};

constexpr platform::Usage kConfigUsage = {
    .program = "kvconfig",
    .synopsis = "[SMALL | BIG] | --print | --check | --set NAME=VALUE ...",
    .summary =
        "Configures the drafting package in the current directory: display driver,\n"
        "pointer device, plotter, printer, serial ports and drawing defaults, kept in\n"
        "KVCONFIG.FIL. Needs MSGKVCON there and a terminal of at least 80 x 25.\n"
        "With SMALL or BIG the display driver is kept by its bare name.\n"
        "--print, --check and --set work without the screens and need no terminal.\n",
    .rows = kConfigRows,
};

}  // namespace

const platform::Usage& ConfigUsage() {
  return kConfigUsage;
}

}  // namespace config
