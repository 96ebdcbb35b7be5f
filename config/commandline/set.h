// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// kvconfig --set NAME=VALUE ... and --apply FILE: change fields of
// KVCONFIG.FIL as the screens would and save it through the exit screen's
// writer, every change or none; a result that is the file as it stands is
// not written at all.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/commandline/field_report.h"
#include "config/commandline/outcome.h"
#include "config/session/config_session.h"
#include "platform/file_lock.h"
#include "platform/file_save.h"

namespace config {

// Why nothing was written: the field, the value given for it, the rule that
// refused it and the whole line. No field for a save that failed (or, in a
// dry run, could not begin): the rule is its file error.
struct Refusal {
  std::string field{};
  std::string value{};
  std::string rule{};
  std::string message{};
};

enum class SaveResult { kSaved, kCreated, kUnchanged };

// One changed field, both values as --print's value column shows them.
struct FieldChange {
  std::string field;
  std::string before;
  std::string after;
};

struct SetOutcome {
  int status = 0;         // 0 saved or unchanged, 1 refused (nothing written), 2 usage
  std::string message{};  // one line: what was saved, or why nothing was
  std::optional<Refusal> refusal{};
  SaveResult result = SaveResult::kUnchanged;
  std::vector<std::string> changed{};  // the fields whose values changed
  std::vector<FieldChange> changes{};  // the same fields with their values
  bool dryRun = false;                 // nothing was written, whatever result says
};

// Reads KVCONFIG.FIL in the current directory into the session as the
// program does, makes every change of pairs ("NAME=VALUE") in it and saves;
// with dryRun does all of that but the save, and writes nothing at all.
SetOutcome SetConfiguration(ConfigSession& s, const std::vector<std::string>& pairs,
                            bool dryRun = false);

// The changes of one --set or --apply, by name: devices chosen as the
// screens choose them, fields edited as the screens edit them, fields no
// screen edits as the reader reads them, and followers (and values given as
// the file holds them) that must agree with what the rest gives.
struct Changes {
  std::map<std::string, std::string> devices;
  std::vector<std::pair<std::string, std::string>> edited;
  std::vector<std::pair<std::string, std::string>> asRead;
  // Names given once each (a JSON object has no key twice): a list, not a
  // map, so a whole --apply makes no node per field.
  std::vector<std::pair<std::string, std::string>> followers;
  // Values as they were typed, where the locale's characters were converted
  // to code page 437: a refusal shows the value as the user gave it.
  std::map<std::string, std::string> typed;
  bool dryRun = false;        // every check, and nothing written: not even the finish of a
                              // save cut short, whose result is read as it would be
  bool answersAgree = false;  // see SetDevices
};

// Reads KVCONFIG.FIL, makes changes and saves as SetConfiguration does.
SetOutcome ChangeConfiguration(ConfigSession& s, const Changes& changes);

// KVCONFIG.FIL as a change reads it, locked from the read to the write.
struct ChangeRead {
  platform::FileLock lock;
  bool read = false;  // the file was opened
  // The first value that did not read, if any: a save would put start
  // values in place of everything after it.
  std::optional<std::string> failed;
  // The bytes read: compared with what a save would write, the file is
  // not read again.
  std::optional<std::string> bytes;
  bool existed = false;         // there is a file, read or not
  platform::SaveTarget target;  // where a save writes
  // The record as read, walked once by a caller that needed it before the
  // change (--apply), and not again for the save's before and after.
  std::optional<FieldSnapshot> asRead;
};

// A change in two steps, for a change that is decided on the record as
// read (--apply leaves alone what it is given as the file holds it): locks
// KVCONFIG.FIL and reads it into s.settings (a dry run without finishing a
// save cut short), or why not when it cannot be read whole (the caller
// refuses with that line); then makes the changes in that record and saves
// as ChangeConfiguration does.
Outcome<ChangeRead> LockAndRead(ConfigSession& s, bool dryRun);
// The refusal of a change for why LockAndRead did not read: it names no
// field, and nothing is written.
SetOutcome NotRead(const std::string& why);
SetOutcome ChangeReadConfiguration(ConfigSession& s, const ChangeRead& reading,
                                   const Changes& changes);

// Sets field name of s to text as the reader reads it from its line of the
// file (for a field no screen edits), or "NAME: why" when it does not read.
Outcome<> SetAsRead(Settings& s, const std::string& name, const std::string& text);
// The same for every field of values (name, text) in one walk of the
// file's fields, which meets a pair count before the pair lines it makes;
// "NAME: why" for the first that does not read.
Outcome<> SetAsRead(Settings& s, const std::map<std::string, std::string, std::less<>>& values);

// Every field name a --set or --apply may give, pair lines for the
// record's ten pairs included.
std::vector<std::string> ChangeableNames();

// The fields of a record with all ten pairs, whatever count a file holds:
// what a --set or --apply may name, and the kind of each.
class ChangeableFields {
 public:
  ChangeableFields();
  bool Contains(std::string_view name) const;
  ValueKind Kind(std::string_view name) const { return fields_.Kind(name); }

 private:
  static Settings Full();
  FieldSnapshot fields_;
};

}  // namespace config
