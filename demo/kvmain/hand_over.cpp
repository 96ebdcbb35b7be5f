// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "demo/kvmain/hand_over.h"

#include <algorithm>
#include <cstdio>

#include "package/launch_block.h"
#include "platform/exec.h"
#include "platform/memory.h"
#include "platform/platform.h"
#include "platform/program.h"

namespace kvmain {

namespace {

using namespace package::layout;

constexpr uint32_t kRunCount = 0x02;  // in the part of LaunchBlock that the launcher leaves alone
constexpr size_t kFirstBytes = 8;

DeviceBlock ReadDevice(platform::MemoryRegion& region, uint16_t segment) {
  DeviceBlock device;
  device.segment = segment;
  // Paragraphs are 16 bytes, so 4096 of them make 65536, more than 16 bits hold.
  device.bytes = uint32_t{region.BlockParagraphs(segment)} * 16;
  // A block smaller than kFirstBytes is read only to its end.
  std::span<uint8_t> bytes =
      region.Bytes(platform::Linear(segment), std::min<uint32_t>(device.bytes, kFirstBytes));
  device.first.assign(bytes.begin(), bytes.end());
  return device;
}

std::string DescribeDevice(const char* name, const DeviceBlock& device) {
  char buf[80];
  std::snprintf(buf, sizeof buf, " %s=%04X block=%u first=", name, device.segment, device.bytes);
  std::string out = buf;
  for (uint8_t b : device.first) {
    std::snprintf(buf, sizeof buf, "%02X", b);
    out += buf;
  }
  return out;
}

}  // namespace

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    // The quote and the backslash are escaped too, so a backslash in the result always starts an
    // escape: a quote becomes \x22.
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out + "\"";
}

bool ReadHandOver(platform::Platform& platform, HandOver* handOver) {
  if (!platform::StartedByLauncher(platform)) return false;
  handOver->tail = platform::CommandTail(platform);
  uint32_t psp = platform::Linear(platform::ProgramSegment(platform));
  handOver->blockSegment = platform.region.PeekWord(psp + platform::kPspSecondFcb);
  if (handOver->blockSegment == 0) return false;
  uint32_t block = platform::Linear(handOver->blockSegment);
  handOver->run = platform.region.PeekWord(block + kRunCount);
  handOver->display =
      ReadDevice(platform.region, platform.region.PeekWord(block + kDisplayDriverSegment));
  handOver->pointer =
      ReadDevice(platform.region, platform.region.PeekWord(block + kPointerDriverSegment));
  return true;
}

void WriteAnswer(platform::Platform& platform, const HandOver& handOver, const Answer& answer) {
  uint32_t block = platform::Linear(handOver.blockSegment);
  // The next run reads this as the number of runs before it, which moves a plan on by one line.
  platform.region.PokeWord(block + kRunCount, static_cast<uint16_t>(handOver.run + 1));
  // Another program sets both flags, since the package runs again after it.
  platform.region.PokeByte(block + kRunAgain, answer.choice == Choice::kEnd ? 0 : 1);
  platform.region.PokeByte(block + kRunOther, answer.choice == Choice::kOther ? 1 : 0);
  if (answer.choice != Choice::kOther) return;
  std::string args = answer.arguments.substr(0, kRequestRoom);
  // The arguments are kept first and the path gets the room they leave.
  std::string path = answer.program.substr(0, kRequestRoom - args.size());
  platform.region.PokeByte(block + kOtherArgsLength, static_cast<uint8_t>(args.size()));
  uint32_t at = block + kOtherArgs;
  for (char c : args) platform.region.PokeByte(at++, static_cast<uint8_t>(c));
  // The path has no fixed place: it starts this many bytes behind the last argument character.
  at += kUnreadAfterArgs;
  for (char c : path) platform.region.PokeByte(at++, static_cast<uint8_t>(c));
  // kRequestRoom is measured so that with a full request this zero lands exactly on
  // kLastBlockByte.
  platform.region.PokeByte(at, 0);
}

std::string Describe(const HandOver& handOver) {
  char buf[64];
  // HandOver counts the earlier runs, so the first run prints as 1.
  std::snprintf(buf, sizeof buf, "run=%u block=%04X tail=", handOver.run + 1,
                handOver.blockSegment);
  return buf + Quoted(handOver.tail) + DescribeDevice("display", handOver.display) +
         DescribeDevice("pointer", handOver.pointer);
}

}  // namespace kvmain
