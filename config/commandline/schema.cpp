// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/commandline/schema.h"

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "config/commandline/field_report.h"
#include "config/commandline/field_table.h"
#include "config/commandline/set.h"
#include "config/commandline/set_devices.h"
#include "config/commandline/set_fields.h"
#include "config/devicefiles/device_entries.h"
#include "config/devicefiles/pointer_questions.h"
#include "config/settings/settings_file.h"
#include "config/settings/settings_layout.h"
#include "config/settings/value_rules.h"
#include "package/config_file.h"
#include "platform/ascii.h"
#include "platform/codepage.h"
#include "platform/textfile.h"

namespace config {

namespace {

using Json = nlohmann::ordered_json;

// A class of the characters whose code page 437 byte is from..255, as
// --apply turns text into bytes; blanks and pictures included, the
// control characters of Unicode never.
std::string Cp437Class(int from) {
  std::string set = "[";
  for (int b = 0; b < 256; ++b) {
    const char32_t glyph = platform::Cp437Glyph(static_cast<uint8_t>(b));
    // A glyph is listed only where Cp437FromUnicode leads back to the same byte, so a glyph that
    // two bytes share appears once, and one that --apply could not turn back into its byte stays
    // out. With from at 32 the bytes 0 to 31 are left out as well.
    if (platform::Cp437FromUnicode(glyph) != b || b < from) continue;
    // These five have a meaning of their own inside a bracket class, so they need a backslash: a
    // bare ] would end the class early and a bare - could make a range of its neighbours.
    if (glyph == U'\\' || glyph == U']' || glyph == U'[' || glyph == U'^' || glyph == U'-')
      set += '\\';
    platform::AppendUtf8(set, glyph);
  }
  return set + "]";
}

// What the file's own form allows, for the fields no screen edits.
Json TypeOf(const ValueRef& ref) {
  // Only the type behind the pointer counts. The value is never read, so the reference may point
  // into a record that holds nothing but defaults.
  return std::visit(
      [](auto* p) -> Json {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>) {
          return {{"type", "boolean"}};
        } else if constexpr (std::is_same_v<T, int16_t>) {
          // The range is symmetric: -32768, which an int16_t could hold, is refused. ScreenRule
          // overwrites both bounds where a screen is stricter.
          return {{"type", "integer"}, {"minimum", -32767}, {"maximum", 32767}};
        } else if constexpr (std::is_same_v<T, uint8_t>) {
          return {{"type", "integer"}, {"minimum", 0}, {"maximum", 255}};
        } else if constexpr (std::is_same_v<T, float>) {
          return {{"type", "number"}};
        } else if constexpr (std::is_same_v<T, char>) {
          return {{"type", "string"}, {"pattern", "^" + Cp437Class(0) + "$"}};
        } else {
          // JSON Schema counts maxLength in characters, not in UTF-8 bytes. Each character the
          // pattern allows becomes one code page 437 byte, so the count can be set against the
          // string's capacity directly.
          return {{"type", "string"},
                  {"maxLength", T::capacity()},
                  {"pattern", "^" + Cp437Class(0) + "*$"}};
        }
      },
      ref);
}

// Starts from what TypeOf gave. The number ranges only tighten its minimum and maximum, a boolean
// passes through as it is, and the other forms replace the schema entirely, so nothing set on type
// beforehand survives for them.
Json ScreenRule(const SettableField& field, Json type) {
  switch (field.form) {
    case FieldForm::kBool:
      break;
    case FieldForm::kDirectory: {
      // The screen appends "\" to a path that does not end in "\" or ":".
      const std::string c = Cp437Class(32);
      // Two lengths are possible because of that added character. A path of 59 characters still
      // has room for the "\" and becomes 60, while one of 60 is accepted only if its last
      // character is already "\" or ":", so that nothing has to be added.
      type = {{"type", "string"},
              {"pattern", "^(" + c + "{0,59}|" + c + "{59}[\\\\:])$"},
              {"maxLength", 60}};
      break;
    }
    case FieldForm::kWhole:
      type["minimum"] = field.whole.low;
      type["maximum"] = field.whole.high;
      break;
    case FieldForm::kOneOf: {
      Json values = Json::array();
      for (int16_t v : field.oneOf) values.push_back(v);
      // The view type is also taken by the screen's line number.
      if (field.name == "viewType") {
        for (int16_t line = 1; line <= static_cast<int16_t>(field.oneOf.size()); ++line) {
          if (std::find(field.oneOf.begin(), field.oneOf.end(), line) == field.oneOf.end())
            values.push_back(line);
        }
      }
      type = {{"type", "integer"}, {"enum", values}};
      break;
    }
    case FieldForm::kLength:
      type["minimum"] = field.length.low;
      type["maximum"] = field.length.high;
      break;
    case FieldForm::kLetter: {
      Json letters = Json::array();
      for (char c : field.letters) {
        letters.push_back(std::string(1, c));
        // The arithmetic relies on field.letters holding capitals only: 'B' is 66, less 65 plus 97
        // gives 98, which is 'b'.
        letters.push_back(std::string(1, static_cast<char>(c - 'A' + 'a')));
      }
      type = {{"type", "string"}, {"enum", letters}};
      break;
    }
    case FieldForm::kSerialCode: {
      Json codes = Json::array();
      for (int code = 0; code <= 255; ++code) {
        // The accepted codes are found by asking the rule about each byte value in turn, so the
        // enum follows IsBuildableSerialCode if that rule changes.
        if (IsBuildableSerialCode(static_cast<int16_t>(code))) codes.push_back(code);
      }
      type = {{"type", "integer"}, {"enum", codes}};
      break;
    }
    case FieldForm::kCommandCode:
      type = {{"type", "string"}, {"pattern", "^" + Cp437Class(32) + "{2}$"}};
      break;
  }
  return type;
}

// The JSON form of a field's value as --print --json gives it.
Json ValueOf(const FieldReport& field) {
  if (field.kind == ValueKind::kBool) return field.value == "TRUE";
  if (field.kind == ValueKind::kNumber) {
    // Exceptions are switched off, so text that is not JSON gives a discarded value instead of a
    // throw. That value is no number, and the field's text is then used as a string.
    Json number = Json::parse(field.value, nullptr, false);
    return number.is_number() ? number : Json(field.value);
  }
  return field.shown;
}

// Works on any Settings, not just the file's own. The rules call it on the record as it would be
// after a device choice, to learn what the following fields would then hold.
std::map<std::string, Json> ValuesOf(const Settings& s) {
  std::map<std::string, Json> values;
  for (const FieldReport& field : FieldValues(s)) values[field.name] = ValueOf(field);
  return values;
}

// A pattern of a list entry's name as --set finds it: ASCII letters in
// either case, trailing blanks left out.
std::string NamePattern(std::string_view bytes, const std::string& before = "^") {
  while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
  // For the name "Ab 1 " the result is "^[Aa][Bb] 1 *$": the trailing blank is dropped, each
  // letter becomes a class of both cases, and the end of the pattern takes any number of blanks
  // again. A caller can pass another beginning through before, as Display does to let a path stand
  // in front.
  std::string pattern = before;
  for (char c : ShownText(bytes)) {
    if (platform::AsciiUpper(c) != c || (c >= 'A' && c <= 'Z')) {
      pattern += std::string("[") + platform::AsciiUpper(c) + static_cast<char>(c | 0x20) + "]";
    } else {
      if (std::string_view("\\^$.|?*+()[]{}/-").find(c) != std::string_view::npos) pattern += '\\';
      pattern += c;
    }
  }
  return pattern + " *$";
}

// An empty anyOf is not valid in JSON Schema, so no choices at all become false, the schema that
// nothing satisfies. A single choice is returned bare to keep the output short.
Json Either(Json choices) {
  if (choices.empty()) return false;
  if (choices.size() == 1) return choices[0];
  return {{"anyOf", choices}};
}

// A port typed as COMn (LPTn) for the numbers the accepted ones give:
// COM1 is 0, LPT1 the first parallel port.
Json PortChoices(const std::function<bool(long)>& accepted, bool parallel) {
  // The accepted numbers as runs of whole numbers.
  Json any = Json::array();
  // Each turn starts a run at the first accepted number and stretches it as far as it goes. If 0
  // to 3 and 7 are accepted, n = 0 gives the range 0 to 3, n then jumps to 3 and the loop goes on
  // at 4, and 7 becomes a const of its own.
  for (long n = -32767; n <= 32767; ++n) {
    if (!accepted(n)) continue;
    long last = n;
    while (last < 32767 && accepted(last + 1)) ++last;
    any.push_back(n == last ? Json{{"const", n}}
                            : Json{{"type", "integer"}, {"minimum", n}, {"maximum", last}});
    n = last;
  }
  std::string com, lpt;
  // Only one-digit ports can be typed by name. The digit '1' is tested as number 0 for COM and as
  // kFirstParallelPlotterPort for LPT, so COM3 is offered only if 2 is accepted.
  for (char d = '1'; d <= '9'; ++d) {
    if (accepted(d - '1')) com += d;
    if (parallel && accepted(kFirstParallelPlotterPort + d - '1')) lpt += d;
  }
  // Without an accepted digit the class would be the empty [], so the whole alternative is left
  // out instead.
  if (!com.empty()) any.push_back({{"type", "string"}, {"pattern", "^[Cc][Oo][Mm][" + com + "]$"}});
  if (!lpt.empty()) any.push_back({{"type", "string"}, {"pattern", "^[Ll][Pp][Tt][" + lpt + "]$"}});
  return Either(any);
}

// The ways of choosing each device of a list, by its field.
using Ways = std::map<std::string, std::vector<DeviceWay>, std::less<>>;

// The rules between fields, on the plain object or on the "fields" of the
// whole one: what --apply checks of fields given together.
class Together {
 public:
  // Everything but values_ is held by reference, so the session, the record, the ways and the
  // $defs must outlive the object. The rules add entries to defs while they are built.
  Together(ConfigSession& s, const Settings& now, const Ways& ways, bool whole, Json& defs)
      : s_(s), now_(now), ways_(ways), values_(ValuesOf(now)), whole_(whole), defs_(defs) {}

  // The returned array is meant for an "allOf", so each rule has to hold by itself. A rule about a
  // device is written as an "if" that lets every input pass to which it does not apply.
  Json Rules() {
    Json rules = Json::array();
    for (const char* group : {"absoluteCoordinates", "fillType", "borderType", "unitsType"}) {
      rules.push_back(Combinations(group));
    }
    Display(rules);
    Pointer(rules);
    Plotter(rules);
    Printer(rules);
    return rules;
  }

 private:
  static Json Has(const std::string& name) { return {{"required", Json::array({name})}}; }
  static Json Not(Json schema) { return {{"not", std::move(schema)}}; }
  static Json All(Json schemas) { return {{"allOf", std::move(schemas)}}; }
  static Json If(Json condition, Json then) {
    return {{"if", std::move(condition)}, {"then", std::move(then)}};
  }
  // The value of name, where it is given, is so.
  Json Is(const std::string& name, Json schema) const {
    // In the output of --print --json a field is an object with its value under "value", in the
    // plain form it is the value itself. Wrapping the schema here lets the rules be written once
    // for both forms.
    if (whole_) schema = {{"properties", {{"value", std::move(schema)}}}};
    return {{"properties", {{name, std::move(schema)}}}};
  }
  // "properties" says nothing about a name that is missing, so Is alone would also be true of an
  // object without the field. Conditions need Has beside it.
  Json Given(const std::string& name, Json schema) const {
    return All(Json::array({Has(name), Is(name, std::move(schema))}));
  }
  // A field the record does not have gets false, so no value can count as the one held.
  Json Const(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? Json(false) : Json{{"const", it->second}};
  }
  // True only if the field is present and differs from the record. Where the record has no such
  // field, giving it at all is a change.
  Json Changed(const std::string& name) const {
    return Given(name, values_.contains(name) ? Not(Const(name)) : Json(true));
  }
  // Given as the record holds it, or left out.
  Json AsIn(const std::map<std::string, Json>& values, const std::string& name) const {
    auto it = values.find(name);
    return Is(name, it == values.end() ? Json(false) : Json{{"const", it->second}});
  }

  // Fields whose checks read each other, as a table of the combinations
  // --apply takes, found by the rules --set uses.
  Json Combinations(const std::string& first) {
    // One way of giving a field: form is the record text that TakenAlone tries out, schema the
    // JSON that stands for it in the finished table.
    struct Candidate {
      Json json;
      std::string form;
      Json schema;
    };
    std::vector<std::pair<std::string, std::vector<Candidate>>> fields;
    // The snapshot is a temporary, so the text is copied into a string before it goes away. Find's
    // result is used without a test: name must be a field of the record.
    auto now = [&](const std::string& name) {
      return std::string(*FieldSnapshot(now_).Find(name));
    };
    auto boolean = [&](const std::string& name) {
      fields.push_back(
          {name, {{true, "TRUE", {{"const", true}}}, {false, "FALSE", {{"const", false}}}}});
    };
    // Both cases of each letter are tried separately. The colour gets just two candidates, the
    // held value and one other that stands for all the rest: with "7" held the other is "0", with
    // "0" held it is "1".
    auto letters = [&](const std::string& name, std::string_view set, const std::string& colour) {
      std::vector<Candidate> types;
      for (char c : set) {
        for (char l : {c, static_cast<char>(c | 0x20)})
          types.push_back({std::string(1, l), std::string(1, l), {{"const", std::string(1, l)}}});
      }
      fields.push_back({name, types});
      const std::string held = now(colour);
      fields.push_back({colour,
                        {{values_[colour], held, Const(colour)},
                         {0, held == "0" ? "1" : "0", Not(Const(colour))}}});
    };
    if (first == "absoluteCoordinates") {
      boolean("absoluteCoordinates");
      boolean("deltaCoordinates");
    } else if (first == "fillType") {
      letters("fillType", kFillTypes, "fillColor");
    } else if (first == "borderType") {
      letters("borderType", kBorderTypes, "borderColor");
    } else {
      std::vector<Candidate> types;
      for (int16_t t = kUnitsTypeBounds.low; t <= kUnitsTypeBounds.high; ++t)
        types.push_back({t, std::to_string(t), {{"const", t}}});
      fields.push_back({"unitsType", types});
      boolean("metric");
      std::vector<Candidate> labels;
      // Starting with the held label keeps it from being listed twice, and units that share a
      // label add it once. A label that is neither held nor in kUnitsFacts has no candidate, fits
      // no row of the table and is therefore refused.
      std::set<std::string> seen{now("unitLabel")};
      labels.push_back({values_["unitLabel"], now("unitLabel"), Const("unitLabel")});
      for (const UnitsFacts& facts : kUnitsFacts) {
        if (seen.insert(std::string(facts.unitLabel)).second)
          labels.push_back({std::string(facts.unitLabel),
                            std::string(facts.unitLabel),
                            {{"const", std::string(facts.unitLabel)}}});
      }
      fields.push_back({"unitLabel", labels});
    }
    // Every combination, each field given one way or left out.
    Json taken = Json::array();
    // The number of rows is the product of the candidate counts plus one each. Two switches of two
    // candidates give 3 times 3, so nine combinations are tried.
    std::vector<size_t> pick(fields.size(), 0);  // 0 left out, k the candidate k - 1
    while (true) {
      std::vector<std::pair<std::string, std::string>> given;
      Json when = Json::array();
      for (size_t i = 0; i < fields.size(); ++i) {
        const std::string& name = fields[i].first;
        if (pick[i] == 0) {
          // The absence has to be stated. Without it, a row in which the field is left out would
          // also match an object that gives the field a value the rules refuse.
          when.push_back(Not(Has(name)));
        } else {
          const Candidate& c = fields[i].second[pick[i] - 1];
          given.emplace_back(name, c.form);
          when.push_back(Given(name, c.schema));
        }
      }
      // Only accepted combinations become rows, so a refused one is turned away by matching none
      // of them.
      if (TakenAlone(given)) taken.push_back(All(when));
      // Counts pick up like an odometer with the first field turning fastest. With two candidates
      // each, (2, 0) is followed by (0, 1). When the last field runs over too, i reaches the end
      // and every combination has been tried.
      size_t i = 0;
      while (i < fields.size() && ++pick[i] > fields[i].second.size()) pick[i++] = 0;
      if (i == fields.size()) break;
    }
    return Either(taken);
  }

  // Whether --apply takes given (record forms) with nothing else, as
  // ChangeConfiguration checks edits and values given as they are.
  bool TakenAlone(std::vector<std::pair<std::string, std::string>> given) const {
    // SetField is applied in the order of the names, whatever order the table lists its fields in.
    std::sort(given.begin(), given.end());
    const FieldSnapshot before(now_);
    // All edits go to a copy, so each combination starts from the same record and now_ stays as it
    // was read.
    Settings after = now_;
    std::set<std::string> edited;
    std::map<std::string, std::string> agree;
    for (const auto& [name, form] : given) {
      const std::optional<std::string_view> holds = before.Find(name);
      // A value equal to the held one, or given for a field that follows another, is no edit. It
      // is set aside and compared with the finished record, so it is refused if another field's
      // edit has moved it away.
      if ((holds && *holds == form) || !FollowedField(name).empty()) {
        agree[name] = form;
        continue;
      }
      if (!SetField(after, name, form)) return false;
      edited.insert(name);
    }
    // The check runs once, after the last edit, because fields given together may agree only when
    // all of them are in place.
    if (!CheckFieldsTogether(after, edited)) return false;
    const FieldSnapshot result(after);
    for (const auto& [name, form] : agree) {
      const std::optional<std::string_view> holds = result.Find(name);
      if (!holds || *holds != form) return false;
    }
    return true;
  }

  // The choices of one device, which are made together.
  static std::vector<std::string_view> MembersOf(DeviceGroup device) {
    std::vector<std::string_view> members;
    for (const DeviceField& field : DeviceFields()) {
      if (field.device == device) members.push_back(field.name);
    }
    return members;
  }

  // A device group is chosen again when one of its fields is given
  // otherwise than the record holds it.
  Json GroupChanges(std::span<const std::string_view> members) const {
    // The result serves as the "if" of a device's rules, and negated as the case in which the
    // device stays as it is. Repeating the held values is thus not a new choice.
    Json any = Json::array();
    for (std::string_view m : members) {
      if (!m.empty()) any.push_back(Changed(std::string(m)));
    }
    return {{"anyOf", any}};
  }
  // A follower is a field that a choice fills in. Giving it is allowed only with the value the
  // choice leads to, so each rule has to know which fields depend on its group.
  std::vector<std::string> FollowersOf(std::span<const std::string_view> members) const {
    std::vector<std::string> followers;
    for (const std::string& name : ChangeableNames()) {
      const std::string_view from = FollowedField(name);
      if (!from.empty() && std::find(members.begin(), members.end(), from) != members.end())
        followers.push_back(name);
    }
    return followers;
  }
  // The followers given as values holds them (a record without the field
  // has none of that name), once in $defs for each way of choosing.
  Json FollowersAs(const std::vector<std::string>& followers,
                   const std::map<std::string, Json>& values) {
    Json properties = Json::object();
    for (const std::string& name : followers) {
      auto it = values.find(name);
      // With false, naming a field that the chosen device's record lacks is refused, while leaving
      // it out is still fine.
      Json schema = it == values.end() ? Json(false) : Json{{"const", it->second}};
      if (whole_) schema = {{"properties", {{"value", std::move(schema)}}}};
      properties[name] = std::move(schema);
    }
    // defs_ only grows here, so its size gives a number not used before: with 40 entries present
    // the next key ends in 41. The prefix tells the two forms apart, which need different
    // wrapping.
    const std::string key =
        std::string(whole_ ? "whole" : "plain") + "-followers-" + std::to_string(defs_.size() + 1);
    defs_[key] = {{"properties", std::move(properties)}};
    return {{"$ref", "#/$defs/" + key}};
  }

  void Display(Json& rules) const {
    Json names = Json::array();
    for (const std::string& name : DeviceChoiceNames(s_, "displayDriver")) {
      // A path in front of the file name is taken and left out.
      names.push_back({{"pattern", NamePattern(name, "^(.*[\\\\:])?")}});
    }
    // A driver given as the record holds it does not meet the condition, so it passes even if it
    // is not in the list. With an empty list Either gives false and every change is refused.
    rules.push_back(If(Changed("displayDriver"), Is("displayDriver", Either(names))));
  }

  // The answers the pointer device of type asks for, with the record
  // after the choice as base.
  Json PointerAnswers(const Settings& base, bool chosen) const {
    // chosen tells a device named in the input from the present one whose answers are merely given
    // again. Only a newly named device makes the answers it asks for compulsory; otherwise a
    // missing answer is let through.
    const int16_t type = base.pointerType;
    const PointerQuestions questions = PointerQuestionsFor(type);
    Json all = Json::array();
    if (questions == PointerQuestions::kNone || questions == PointerQuestions::kPortZero) {
      // A device that asks no port leaves just one acceptable number: 0 when a device of the
      // kPortZero kind is newly chosen, and what base holds in every other case.
      const int16_t port =
          chosen && questions == PointerQuestions::kPortZero ? 0 : base.pointerPort;
      all.push_back(Is("pointerPort", {{"const", port}}));
    } else {
      if (chosen) all.push_back(Has("pointerPort"));
      all.push_back(
          Is("pointerPort",
             PortChoices([&](long n) { return PointerPortAccepted(type, static_cast<int16_t>(n)); },
                         false)));
    }
    const bool address = questions == PointerQuestions::kAddressInterrupt;
    Json codes = Json::array();
    for (int code = 0; code <= 255; ++code) {
      // An address answer and a serial code share this one field. The address range is added only
      // for a device that asks for an address, and the buildable codes are accepted in any case.
      const bool isAddress = address && code >= kAddressAnswers.low && code <= kAddressAnswers.high;
      if (isAddress || IsBuildableSerialCode(static_cast<int16_t>(code))) codes.push_back(code);
    }
    if (chosen && address) all.push_back(Has("pointerSerialParams"));
    all.push_back(Is("pointerSerialParams", {{"enum", codes}}));
    if (questions == PointerQuestions::kThreePortsScale) {
      all.push_back(Is(
          "pointerScale",
          {{"type", "integer"}, {"minimum", kScaleAnswers.low}, {"maximum", kScaleAnswers.high}}));
    } else {
      // Without a question for it, the scale may be given only as it already is. A scale of 2.0
      // becomes the constant 2, while 1.5 gives false, so naming the field is refused. The range
      // is tested before the cast, because converting a float that long cannot hold is undefined.
      const float scale = base.pointerScale;
      // A whole scale agrees (without the maths library: the program links none).
      const bool whole =
          scale > -32768 && scale < 32768 && static_cast<float>(static_cast<long>(scale)) == scale;
      all.push_back(
          Is("pointerScale", whole ? Json{{"const", static_cast<long>(scale)}} : Json(false)));
    }
    return All(all);
  }

  void Pointer(Json& rules) {
    const std::vector<std::string_view> group = MembersOf(DeviceGroup::kPointer);
    // Three cases follow: no pointer field changes, one changes without a pointerName, or one
    // changes with it. Each has its own rules, and only the last takes its values from a listed
    // way.
    const Json changes = GroupChanges(group);
    const std::vector<std::string> followers = FollowersOf(group);
    rules.push_back(If(Not(changes), FollowersAs(followers, values_)));
    // Without a name the present device stays and only its answers are given anew. A variant alone
    // is refused, since it has no name to belong to, and the followers must still be as the record
    // has them.
    rules.push_back(If(All({changes, Not(Has("pointerName"))}),
                       All({Not(Has("pointerVariantName")), PointerAnswers(now_, false),
                            FollowersAs(followers, values_)})));
    const std::vector<DeviceWay>& ways = ways_.at("pointerName");
    Json names = Json::array();
    // Entries of one name must stand next to each other in ways, because a group ends at the first
    // different name. Split groups would give two rules with the same condition, and both would
    // have to hold. Patterns are compared instead of names, so a difference in case or trailing
    // blanks does not split a group.
    for (size_t i = 0; i < ways.size();) {
      const std::string name = NamePattern(ways[i].name);
      Json variants = Json::array();
      for (bool first = true; i < ways.size() && NamePattern(ways[i].name) == name; ++i) {
        Json variant = Given("pointerVariantName", {{"pattern", NamePattern(ways[i].sub)}});
        // Leaving out the variant is tied to the first entry of the name alone, so it selects that
        // entry's answers and followers and not those of a later variant.
        if (first) variant = {{"anyOf", Json::array({Not(Has("pointerVariantName")), variant})}};
        first = false;
        variants.push_back(All({variant, PointerAnswers(ways[i].settings, true),
                                FollowersAs(followers, ValuesOf(ways[i].settings))}));
      }
      names.push_back({{"pattern", name}});
      rules.push_back(
          If(All({changes, Given("pointerName", {{"pattern", name}})}), Either(variants)));
    }
    // Catches a name that matches no group: the rules above do not apply to it and would let it
    // through.
    rules.push_back(If(changes, Is("pointerName", Either(names))));
  }

  // The plotter's port, and the serial code only for a serial port.
  Json PlotterAnswers(const Settings& base, bool chosen) const {
    const Json serialChanges = Changed("plotterSerialParams");
    // Numbers from 0 up to the one before kFirstParallelPlotterPort. No LPT name results, because
    // every parallel number fails the test.
    const Json serial =
        PortChoices([](long n) { return n >= 0 && n < kFirstParallelPlotterPort; }, true);
    // If this plotter asks for a port, any port of the answer range will do, but a changed serial
    // code narrows it to the serial ones. If it does not ask, the port is fixed and the same
    // condition is settled here, giving plain true or false.
    if (PlotterAsksPort(base)) {
      Json all = Json::array();
      if (chosen) all.push_back(Has("plotterPort"));
      all.push_back(Is(
          "plotterPort",
          PortChoices(
              [](long n) { return n >= kPlotterPortAnswers.low && n <= kPlotterPortAnswers.high; },
              true)));
      all.push_back(If(serialChanges, Is("plotterPort", serial)));
      return All(all);
    }
    return All({Is("plotterPort", {{"const", base.plotterPort}}),
                If(serialChanges, Json(base.plotterPort < kFirstParallelPlotterPort))});
  }

  void Plotter(Json& rules) {
    const std::vector<std::string_view> group = MembersOf(DeviceGroup::kPlotter);
    const Json changes = GroupChanges(group);
    const std::vector<std::string> followers = FollowersOf(group);
    const Json serialAsIs = Given("plotterSerialParams", Const("plotterSerialParams"));
    // A new serial code is possible without any change of the plotter's own fields. It then
    // depends on the port in the record, which must be a serial one.
    rules.push_back(
        If(Not(changes),
           All({FollowersAs(followers, values_),
                If(Changed("plotterSerialParams"),
                   now_.plotterPort < kFirstParallelPlotterPort ? Json(true) : Json(false))})));
    rules.push_back(If(All({changes, Not(Has("plotterName"))}),
                       All({PlotterAnswers(now_, false), FollowersAs(followers, values_)})));
    Json names = Json::array();
    for (const DeviceWay& way : ways_.at("plotterName")) {
      const std::string name = NamePattern(way.name);
      names.push_back({{"pattern", name}});
      // A serial code given as the record holds it must be the plotter's.
      const bool codeKept = way.settings.plotterSerialParams == now_.plotterSerialParams;
      rules.push_back(
          If(All({changes, Given("plotterName", {{"pattern", name}})}),
             All({PlotterAnswers(way.settings, true),
                  FollowersAs(followers, ValuesOf(way.settings)), If(serialAsIs, codeKept)})));
    }
    rules.push_back(If(changes, Is("plotterName", Either(names))));
  }

  void Printer(Json& rules) {
    const std::vector<std::string_view> group = MembersOf(DeviceGroup::kPrinter);
    // A mode counts as a change whenever it is given, without comparison with a held value. The
    // name counts only if it differs.
    const Json changes = {{"anyOf", Json::array({Changed("printerName"), Has("printerMode")})}};
    const std::vector<std::string> followers = FollowersOf(group);
    rules.push_back(If(Not(changes), FollowersAs(followers, values_)));
    const std::vector<DeviceWay>& ways = ways_.at("printerName");
    Json printers = Json::array();  // by the printer's name or its file's
    for (const DeviceWay& way : ways) {
      printers.push_back({{"pattern", NamePattern(way.name)}});
      printers.push_back({{"pattern", NamePattern(way.file)}});
    }
    const Json aPrinter = Given("printerName", Either(printers));
    Json chosen = Json::array();
    // A printer is all the adjacent ways with the same file, so ways has to be grouped by file.
    // The inner loop moves i on to the next printer, which is why file is copied first.
    for (size_t i = 0; i < ways.size();) {
      const std::string file = ways[i].file;
      const Json named =
          Given("printerName", {{"anyOf", Json::array({
                                              {{"pattern", NamePattern(ways[i].name)}},
                                              {{"pattern", NamePattern(file)}},
                                          })}});
      Json modes = Json::array();
      for (; i < ways.size() && ways[i].file == file; ++i) {
        // A way without a mode forbids printerMode. For the others the mode may be left out, and
        // such an input fits each of the printer's ways, so its followers may agree with any one
        // of them.
        const Json mode =
            ways[i].sub.empty()
                ? Not(Has("printerMode"))
                : Json{{"anyOf", Json::array({Not(Has("printerMode")),
                                              Given("printerMode",
                                                    {{"pattern", NamePattern(ways[i].sub)}})})}};
        modes.push_back(All({mode, FollowersAs(followers, ValuesOf(ways[i].settings))}));
      }
      chosen.push_back(named);
      rules.push_back(If(All({changes, named}), Either(modes)));
    }
    // A mode's name alone chooses the first printer that has it.
    std::set<std::string> seen;
    // Modes are compared by pattern, so a later one that differs only in case is passed over. The
    // printers' own names come first: a text that matches a printer or its file is never read as a
    // mode.
    for (const DeviceWay& way : ways) {
      if (way.sub.empty() || !seen.insert(NamePattern(way.sub)).second) continue;
      const Json byMode = All({Not(aPrinter), Not(Has("printerMode")),
                               Given("printerName", {{"pattern", NamePattern(way.sub)}})});
      chosen.push_back(byMode);
      rules.push_back(If(All({changes, byMode}), FollowersAs(followers, ValuesOf(way.settings))));
    }
    // Every entry of chosen requires printerName, so a printerMode without a printer is refused
    // here, as is a name that matches nothing.
    rules.push_back(If(changes, Either(chosen)));
  }

  ConfigSession& s_;
  const Settings& now_;
  const Ways& ways_;
  std::map<std::string, Json> values_;
  // True if each field is an object with its value under "value", false if the field is the value.
  bool whole_;
  Json& defs_;  // the schema's $defs, where the followers' values go
};

}  // namespace

std::string ConfigurationSchema(ConfigSession& s) {
  platform::TextFile file(s.platform.drives);
  ConfigurationReport report = ReportConfiguration(file);
  std::map<std::string, FieldReport> now;
  for (const FieldReport& field : report.fields) now[field.name] = field;
  // --apply refuses every change to a file that does not read whole.
  std::string unread;
  // Only the first value that fails is kept, as everything from there on is in doubt. The text
  // also serves as the flag that closes the schema at the end.
  ReadSettingsFile(s.settings, s.textFile, [&](const FileLine& line, const FileValue& v, bool ok) {
    if (!ok && unread.empty())
      unread = "line " + std::to_string(line.number) + " (" + std::string(v.name) + ")";
  });
  // A copy, so the rules compare with the record as it was read, whatever the later calls do with
  // the session's settings.
  const Settings held = s.settings;

  // A record with the pair count at its limit makes the walk visit the fields of every possible
  // plotter pair, so the schema also knows names that this folder's file does not have.
  Settings full;
  full.plotterPairCount = static_cast<int16_t>(full.plotterPairs.size());
  Json defs = Json::object();
  Json plain = Json::object();
  Json whole = Json::object();
  // A value the file already holds is accepted even if it breaks the field's own rule, so
  // unchanged output can be applied again. Notes that a caller has put into schema end up inside
  // the first alternative, with x-holds outside.
  auto add = [&](const std::string& name, Json schema) {
    auto it = now.find(name);
    if (it != now.end())
      schema = {{"anyOf", Json::array({schema, {{"const", ValueOf(it->second)}}})},
                {"x-holds", ValueOf(it->second)}};
    defs[name] = schema;
    // Both forms point to one definition, so a field's rule exists once. In the whole form other
    // keys beside "value" are let through.
    plain[name] = {{"$ref", "#/$defs/" + name}};
    whole[name] = {{"type", "object"},
                   {"properties", {{"value", {{"$ref", "#/$defs/" + name}}}}},
                   {"required", {"value"}}};
  };
  const std::string text = Cp437Class(0);
  WalkSettingsFile(full, [&](const FileLine& line) {
    for (const FileValue& v : line.values) {
      Json schema = TypeOf(v.ref);
      const SettableField* settable = FindSettable(v.name);
      std::string_view follows = FollowedField(v.name);
      // Device fields are tested first, so one that were also settable would still be judged by
      // its group's rules and not by a screen rule.
      if (IsDeviceName(v.name)) {
        // What a device field takes depends on the choice: see the rules of
        // its group in "allOf".
        if (v.name == "pointerPort" || v.name == "plotterPort") {
          // Any string passes at this point. Whether it is a COMn or LPTn that the device accepts
          // is decided by the patterns of PortChoices.
          schema = {{"anyOf", Json::array({schema, {{"type", "string"}}})}};
        } else if (schema.contains("maxLength")) {
          // A name is looked up in the list, not kept as given: any length.
          schema.erase("maxLength");
        } else if (v.name == "pointerScale") {
          // TypeOf allows any number for a float, but a new scale has to be whole. A fraction
          // already in the file still passes through the second alternative that add puts in.
          schema = {{"type", "integer"}, {"minimum", -32767}, {"maximum", 32767}};
        }
        schema["x-screen-edits"] = true;
      } else if (settable) {
        schema = ScreenRule(*settable, schema);
        schema["x-screen-edits"] = true;
      } else {
        schema["x-screen-edits"] = false;
      }
      if (!follows.empty()) schema["x-follows"] = follows;
      add(std::string(v.name), schema);
    }
    return true;
  });
  // Added by hand, with any text allowed: Printer decides which modes belong to which printer.
  add("printerMode", {{"type", "string"},
                      {"pattern", "^" + text + "*$"},
                      {"x-screen-edits", true},
                      {"x-follows", "printerName"}});

  Ways ways;
  // All three keys must be filled before the rules are built, as Together reads them with at(),
  // which throws for a missing key.
  for (const char* device : {"pointerName", "plotterName", "printerName"})
    ways[device] = DeviceWays(s, device);
  // The names listed here, for a reader of the schema.
  auto examples = [&](const std::string& name, const std::vector<std::string>& names) {
    // Examples are notes for the reader and refuse nothing. Empty names and repeats are dropped,
    // and a list that ends up empty adds no key.
    Json listed = Json::array();
    std::set<std::string> seen;
    for (const std::string& n : names) {
      if (!n.empty() && seen.insert(n).second) listed.push_back(ShownText(n));
    }
    Json& def = defs[name];
    if (!listed.empty()) def["examples"] = listed;
  };
  examples("displayDriver", DeviceChoiceNames(s, "displayDriver"));
  for (const auto& [device, sub] :
       {std::pair{"pointerName", "pointerVariantName"}, std::pair{"plotterName", ""},
        std::pair{"printerName", "printerMode"}}) {
    std::vector<std::string> names, subs;
    for (const DeviceWay& way : ways[device]) {
      names.push_back(way.name);
      subs.push_back(way.sub);
    }
    examples(device, names);
    // The plotter has an empty second name, which marks that it has no variants or modes to list.
    if (*sub) examples(sub, subs);
  }
  // Both calls add follower entries to defs, so they must come before the schema below copies it.
  // Otherwise the $ref of those rules would point to nothing.
  Json wholeRules = Together(s, held, ways, true, defs).Rules();
  Json plainRules = Together(s, held, ways, false, defs).Rules();
  // The two alternatives exclude each other: an object with "fields" is judged only as whole
  // output, since the plain form forbids that name. Errors in one form can thus not be hidden by
  // the other.
  Json schema = {
      {"$schema", "https://json-schema.org/draft/2020-12/schema"},
      {"title", std::string(package::kConfigFileName) + " as kvconfig --apply takes it"},
      {"description",
       "Either the whole output of kvconfig --print --json or a plain {name: value} object, as "
       "kvconfig --apply takes it in the folder this schema was made in: the device names are "
       "those listed there, and a value given as the file there holds it is taken (x-holds). "
       "Each field's own rule is in $defs; the rules between fields (a device choice, what it "
       "asks for and the fields that follow it, the fill and border colours, the coordinate "
       "switches, the units) are in allOf. x-screen-edits (a screen edits the field) and "
       "x-follows (the field a choice fills it from) are notes and change nothing. Lengths are "
       "compared with their bounds as single-precision numbers, as --apply reads them."},
      {"$defs", defs},
      {"anyOf", Json::array({
                    {{"type", "object"},
                     {"required", {"fields"}},
                     {"properties",
                      {{"fields",
                        {{"type", "object"},
                         {"properties", whole},
                         {"additionalProperties", false},
                         {"allOf", wholeRules}}}}}},
                    {{"type", "object"},
                     {"not", {{"required", {"fields"}}}},
                     {"properties", plain},
                     {"additionalProperties", false},
                     {"allOf", plainRules}},
                })},
  };
  if (!unread.empty()) {
    schema["description"] = std::string(package::kConfigFileName) +
                            " here does not read whole from " + unread +
                            ", and kvconfig --apply takes nothing until it does (kvconfig --check "
                            "tells more).";
    // The empty schema accepts everything, so its negation accepts nothing, whatever the rest of
    // the schema says.
    schema["not"] = Json::object();
  }
  return schema.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string SettableList() {
  std::string out;
  auto line = [&](std::string_view name, const std::string& takes) {
    std::string row(name);
    // The second column starts after 22 characters, but at least one blank always follows the
    // name: a name of 10 is filled up to 22, one of 25 becomes 26.
    row.resize(std::max<size_t>(row.size() + 1, 22), ' ');
    out += row + takes + "\n";
  };
  for (const DeviceField& device : DeviceFields()) line(device.name, std::string(device.what));
  for (const SettableField& field : SettableFields()) {
    std::string takes;
    switch (field.form) {
      case FieldForm::kBool:
        takes = "TRUE or FALSE";
        break;
      case FieldForm::kWhole:
        takes = std::to_string(field.whole.low) + " to " + std::to_string(field.whole.high);
        break;
      case FieldForm::kOneOf:
        // The empty string marks the first value, so 1 and 3 come out as "one of 1, 3".
        for (int16_t v : field.oneOf)
          takes += (takes.empty() ? "one of " : ", ") + std::to_string(v);
        if (field.name == "viewType") takes += " (or the screen's line 1 to 3)";
        break;
      case FieldForm::kLength:
        takes = "inches from " + ShortestReal(field.length.low) + " to " +
                ShortestReal(field.length.high);
        break;
      case FieldForm::kLetter:
        // Only the letters as stored are shown, although ScreenRule lets the schema take the small
        // ones too.
        for (char c : field.letters)
          takes += (takes.empty() ? "one of " : ", ") + std::string(1, c);
        break;
      case FieldForm::kDirectory:
        takes = "a path of at most 59 characters, or 60 ending in \\ or :";
        break;
      case FieldForm::kSerialCode:
        takes = "a code the serial port screen builds";
        break;
      case FieldForm::kCommandCode:
        takes = "[1] to [n]: two characters, neither a control character";
        break;
    }
    line(field.name, takes);
  }
  return out;
}

}  // namespace config
