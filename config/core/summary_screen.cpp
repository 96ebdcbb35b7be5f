// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/core/summary_screen.h"

#include <array>
#include <cmath>
#include <string_view>

#include "config/console/attributes.h"
#include "config/console/console.h"
#include "config/console/message_ids.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"
#include "config/editors/serial_params.h"
#include "config/settings/settings.h"

namespace config {

namespace {

constexpr int kPlotterLabel = 106;
constexpr int kPlotterSerialPortLabel = 107;
constexpr int kPlotterParallelPortLabel = 109;
constexpr int kPlotterLineLabel = 108;
constexpr int kPointerLabel = 110;
constexpr int kVariantLabel = 111;
constexpr int kConnectorLabel = 116;
constexpr int kPortAddressLabel = 112;
constexpr int kInterruptLineLabel = 113;
constexpr int kPointerSerialPortLabel = 114;
constexpr int kPointerOtherPortLabel = 431;
constexpr int kPointerLineLabel = 115;
constexpr int kScaleLabel = 429;
constexpr int kDisplayLabel = 102;
constexpr int kPrinterLabel = 458;
constexpr int kNoPrinterText = 467;

// Port addresses of pointer type 50 by the index held in its serial
// parameters; an index below 1 shows the first.
constexpr std::array<std::string_view, 4> kPortAddresses{"238", "338", "3F8", "2F8"};

// Units names by unitsType 1 to 6; a type below 1 shows the first.
constexpr std::array<int, 6> kUnitsMessages{120, 119, 118, 121, 122, 123};

bool InRange(int v, int lo, int hi) {
  return v >= lo && v <= hi;
}

// The whole-number part of a stored real; a value no 16-bit field could
// hold (only a hand-edited file has one) is shown at the 16-bit limit.
long WholePart(float x) {
  if (std::isnan(x)) return 0;
  if (x > 32767.0f) return 32767;
  if (x < -32767.0f) return -32767;
  return static_cast<long>(x);  // toward zero
}

void ShowPlotter(ConsoleSession& out, const Settings& s) {
  ShowMsgAt(out, kPlotterLabel, 8, 5);
  WriteOut(out.console, s.plotterName.view());
  if (s.plotterInterface <= 0 || s.plotterName == "NO PLOTTER") return;
  if (s.plotterPort < 2) {
    ShowMsgAt(out, kPlotterSerialPortLabel, 9, 15);
    WriteOutInt(out.console, static_cast<long>(s.plotterPort) + 1, 1);
  } else {
    ShowMsgAt(out, kPlotterParallelPortLabel, 9, 15);
    WriteOutInt(out.console, static_cast<long>(s.plotterPort) - 1, 1);
  }
  ShowMsgAt(out, kPlotterLineLabel, 10, 15);
  ShowSerialParams(out, s.plotterSerialParams);
}

void ShowPointer(ConsoleSession& out, const Settings& s) {
  ShowMsgAt(out, kPointerLabel, 12, 5);
  WriteOut(out.console, s.pointerName.view());
  const int type = s.pointerType;
  if (type <= 0) return;
  if (InRange(type, 1, 40)) {
    ShowMsgAt(out, kVariantLabel, 13, 15);
    WriteOut(out.console, s.pointerVariantName.view());
  }
  if (InRange(type, 71, 79) || InRange(type, 81, 100)) {
    if (type != 75 && type != 81) {
      ShowMsgAt(out, kConnectorLabel, 13, 15);
      WriteOutInt(out.console, s.pointerPort, 1);
    }
    return;
  }
  if (type == 50) {
    ShowMsgAt(out, kPortAddressLabel, 14, 15);
    // Indexes above 4 have no address; the line then shows only its label.
    int index = s.pointerSerialParams < 1 ? 1 : s.pointerSerialParams;
    if (index <= static_cast<int>(kPortAddresses.size()))
      WriteOut(out.console, kPortAddresses[index - 1]);
    ShowMsgAt(out, kInterruptLineLabel, 15, 15);
    WriteOutInt(out.console, s.pointerPort, 1);
    return;
  }
  if (s.pointerPort < 2) {
    ShowMsgAt(out, kPointerSerialPortLabel, 14, 15);
    WriteOutInt(out.console, static_cast<long>(s.pointerPort) + 1, 1);
  } else {
    ShowMsgAt(out, kPointerOtherPortLabel, 14, 15);
  }
  if (type != 80) {
    ShowMsgAt(out, kPointerLineLabel, 15, 15);
    ShowSerialParams(out, s.pointerSerialParams);
  } else {
    ShowMsgAt(out, kScaleLabel, 15, 15);
    WriteOutInt(out.console, WholePart(s.pointerScale), 2);
  }
}

}  // namespace

void ConfigSummaryScreen(ConfigSession& session) {
  ConsoleSession& out = session;
  const Settings& s = session.settings;
  DrawFramedScreen(out);
  ShowMsgAt(out, kConfigurationHeading, 4, 10);
  ShowMsgAt(out, kDisplayLabel, 6, 5);
  WriteOut(out.console, s.displayDriver.view());
  ShowPlotter(out, s);
  ShowPointer(out, s);
  ShowMsgAt(out, kPrinterLabel, 17, 5);
  if (s.printerName.empty()) {
    ShowMsg(out, kNoPrinterText);
  } else {
    WriteOut(out.console, s.printerName.view());
  }
  ShowMsgAt(out, kUnitsLabel, 20, 5);
  // Types above 6 have no name; the line then shows only its label.
  int units = s.unitsType < 1 ? 1 : s.unitsType;
  if (units <= static_cast<int>(kUnitsMessages.size()))
    ShowMsgAttr(out, kUnitsMessages[units - 1], kMarkedAttr);
}

}  // namespace config
