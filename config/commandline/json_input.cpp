// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
#include "config/commandline/json_input.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <nlohmann/json.hpp>

namespace config {

namespace {

using Json = nlohmann::json;

// The members of the whole --print --json beside "fields", which say what
// was read and are no field.
constexpr std::string_view kDocumentMembers[] = {"file", "found", "exists", "olderFormat",
                                                 "unreadable"};

bool IsDocumentMember(std::string_view name) {
  return std::find(std::begin(kDocumentMembers), std::end(kDocumentMembers), name) !=
         std::end(kDocumentMembers);
}

// The text as the parser reads it, telling how far it has read: the SAX
// events carry no position, and a refusal says where it is.
class ReadingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  ReadingIterator(const char* at, const char** reached) : at_(at), reached_(reached) {}
  reference operator*() const { return *at_; }
  ReadingIterator& operator++() {
    *reached_ = ++at_;
    return *this;
  }
  ReadingIterator operator++(int) {
    ReadingIterator was = *this;
    ++*this;
    return was;
  }
  bool operator==(const ReadingIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_;
  const char** reached_;
};

// Bytes of the text as a message quotes them: printable ASCII as it is,
// a quote and a backslash escaped, any other byte in hex.
std::string Escaped(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out;
}

// Where offset is, and a few bytes of the text from there, escaped.
std::string Position(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  const size_t lineStart = text.rfind('\n', offset == 0 ? 0 : offset - 1);
  const size_t begin = lineStart == std::string_view::npos || offset == 0 ? 0 : lineStart + 1;
  const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + begin, '\n'));
  std::string where =
      "line " + std::to_string(line) + ", column " + std::to_string(offset - begin + 1);
  std::string_view rest = text.substr(offset);
  rest = rest.substr(0, std::min<size_t>(16, rest.find('\n')));
  if (rest.empty()) return where + ", at the end";
  return where + ", at \"" + Escaped(rest) + "\"";
}

// A name from the text as a refusal quotes it: its first bytes only.
std::string QuotedName(std::string_view name) {
  constexpr size_t kShown = 24;
  std::string quoted = "\"";
  quoted += Escaped(name.substr(0, kShown));
  quoted += name.size() > kShown ? "...\"" : "\"";
  return quoted;
}

// The reader's own account of a parse error, without the text it last
// read (which may be the whole input).
std::string ParseTrouble(const nlohmann::detail::exception& ex) {
  if (ex.id == 406) return "a number out of range";
  std::string_view message = ex.what();
  size_t dash = message.find("- ");
  if (dash != std::string_view::npos) message.remove_prefix(dash + 2);
  size_t lastRead = message.find("; last read");
  if (lastRead != std::string_view::npos) message = message.substr(0, lastRead);
  return std::string(message);
}

JsonValue Value(JsonValue::Kind kind, bool boolean = false, double real = 0,
                std::string text = {}) {
  JsonValue value;
  value.kind = kind;
  value.boolean = boolean;
  value.real = real;
  value.text = std::move(text);
  return value;
}

// What the containers met so far are to the configuration.
enum class Role {
  kDocument,  // the outer object
  kFields,    // the whole form's "fields"
  kField,     // one field of "fields", of which "value" counts
  kSkipped,   // inside a value that is no field's: read, not kept
};

class ConfigurationHandler {
 public:
  ConfigurationHandler(std::string_view text, const char** reached, JsonConfiguration& out,
                       std::string& error)
      : text_(text), reached_(reached), out_(out), error_(error) {}

  bool null() { return Scalar(Value(JsonValue::Kind::kNull)); }
  bool boolean(bool b) { return Scalar(Value(JsonValue::Kind::kBool, b)); }
  bool number_integer(Json::number_integer_t n) {
    return Scalar(Value(JsonValue::Kind::kInteger, false, 0, std::to_string(n)));
  }
  bool number_unsigned(Json::number_unsigned_t n) {
    return Scalar(Value(JsonValue::Kind::kInteger, false, 0, std::to_string(n)));
  }
  bool number_float(Json::number_float_t x, const Json::string_t&) {
    return Scalar(Value(JsonValue::Kind::kReal, false, x));
  }
  bool string(Json::string_t& s) {
    return Scalar(Value(JsonValue::Kind::kString, false, 0, std::move(s)));
  }
  bool binary(Json::binary_t&) { return Fail(Here(), "binary data"); }

  bool start_object(std::size_t) { return Open(true); }
  bool start_array(std::size_t) { return Open(false); }
  bool end_object() { return Close(true); }
  bool end_array() { return Close(false); }

  bool key(Json::string_t& name) {
    Frame& frame = frames_.back();
    // The key's opening quote: the nearest quote before its closing one that
    // no backslash escapes.
    size_t at = Here() - 1;
    while (at > 0) {
      --at;
      if (text_[at] != '"') continue;
      size_t slashes = 0;
      while (at > slashes && text_[at - 1 - slashes] == '\\') ++slashes;
      if (slashes % 2 == 0) break;
    }
    if (frame.role == Role::kDocument) {
      if (name == "fields") {
        if (!plainName_.empty()) return NotBesideFields(plainName_, plainAt_);
        sawFields_ = true;
      } else if (!IsDocumentMember(name)) {
        if (sawFields_) return NotBesideFields(name, at);
        if (plainName_.empty()) {
          plainName_ = name;
          plainAt_ = at;
        }
      }
    }
    keys_.push_back({.name = std::move(name), .at = at});
    frame.key = keys_.size() - 1;
    return true;
  }

  bool parse_error(std::size_t position, const std::string& token,
                   const nlohmann::detail::exception& ex) {
    // The position counts the byte at which the text went wrong, or, for a
    // number out of range, the number's last.
    if (ex.id == 406) return Fail(position - std::min(position, token.size()), ParseTrouble(ex));
    size_t at = position > 0 ? position - 1 : 0;
    const std::string trouble = ParseTrouble(ex);
    // A surrogate is told from its escape's start.
    if (trouble.find("surrogate") != std::string::npos) {
      at = std::min(at, text_.rfind("\\u", at));
    }
    return Fail(at, trouble);
  }

 private:
  struct Frame {
    Role role;
    bool object;
    size_t firstKey;  // this object's keys in keys_ start here
    size_t key;       // its key being read, an index in keys_
  };
  struct Key {
    std::string name;  // moved into the field it names, once there is one
    size_t at;
    size_t field = kNoField;  // that field's index in out_.fields
  };
  static constexpr size_t kNoField = static_cast<size_t>(-1);

  const std::string& NameOf(const Key& key) const {
    return key.field == kNoField ? key.name : out_.fields[key.field].name;
  }

  size_t Here() const { return static_cast<size_t>(*reached_ - text_.data()); }

  bool Fail(size_t at, const std::string& what) {
    if (error_.empty()) error_ = Position(text_, at) + ": " + what;
    return false;
  }

  bool NotBesideFields(const std::string& name, size_t at) {
    return Fail(at, "the whole --print --json holds its fields in \"fields\"; " + QuotedName(name) +
                        " beside them is not taken");
  }

  bool FieldsNotObject() {
    return Fail(keys_[frames_.back().key].at, "\"fields\" holds an object of fields");
  }

  const std::string& CurrentKey() const { return NameOf(keys_[frames_.back().key]); }

  // The role of a value met in the current container, as one of its members.
  Role MemberRole(bool object) const {
    if (frames_.empty()) return Role::kDocument;
    const Frame& frame = frames_.back();
    if (!frame.object) return Role::kSkipped;
    if (frame.role == Role::kDocument && object && CurrentKey() == "fields") return Role::kFields;
    if (frame.role == Role::kFields && object) return Role::kField;
    return Role::kSkipped;
  }

  bool Open(bool object) {
    const size_t at = Here() - 1;
    if (frames_.size() >= static_cast<size_t>(kJsonDepthLimit)) {
      return Fail(at, "nested deeper than " + std::to_string(kJsonDepthLimit) + " levels");
    }
    if (frames_.empty() && !object) return Fail(at, "an array, not one object");
    const Role role = MemberRole(object);
    if (!frames_.empty()) {
      const Frame& frame = frames_.back();
      // A field given as an array or object: kept as such, to be refused
      // by its kind; its contents are read and dropped.
      if (frame.role == Role::kDocument && role == Role::kSkipped) {
        if (CurrentKey() == "fields") return FieldsNotObject();
        Add(Value(JsonValue::Kind::kCompound));
      }
      if (frame.role == Role::kFields) Add(Value(JsonValue::Kind::kMissing));
      if (frame.role == Role::kField && CurrentKey() == "value")
        out_.fields.back().value = Value(JsonValue::Kind::kCompound);
    }
    frames_.push_back({.role = role, .object = object, .firstKey = keys_.size(), .key = 0});
    return true;
  }

  bool Close(bool object) {
    if (object && !Unique()) return false;
    keys_.resize(frames_.back().firstKey);
    frames_.pop_back();
    if (frames_.empty()) {
      out_.whole = sawFields_;
      if (sawFields_) {
        // The document's own members said what was read; they are no field.
        std::erase_if(out_.fields, [](const JsonField& f) { return IsDocumentMember(f.name); });
      }
    }
    return true;
  }

  // No key of the object that closes now is given twice.
  bool Unique() {
    const size_t first = frames_.back().firstKey;
    order_.clear();
    for (size_t i = first; i < keys_.size(); ++i) order_.push_back(i);
    std::sort(order_.begin(), order_.end(), [this](size_t a, size_t b) {
      const std::string& nameA = NameOf(keys_[a]);
      const std::string& nameB = NameOf(keys_[b]);
      // Equal names side by side is all the order is for: lengths first,
      // since the field names share their leading words.
      if (nameA.size() != nameB.size()) return nameA.size() < nameB.size();
      const int order = nameA.compare(nameB);
      return order != 0 ? order < 0 : a < b;
    });
    const Key* twice = nullptr;
    for (size_t i = 1; i < order_.size(); ++i) {
      const Key& key = keys_[order_[i]];
      if (NameOf(key) == NameOf(keys_[order_[i - 1]]) && (twice == nullptr || key.at < twice->at))
        twice = &key;
    }
    if (twice == nullptr) return true;
    return Fail(twice->at, "the key " + QuotedName(NameOf(*twice)) + " is given twice");
  }

  // A field named by the current key, which hands its name over.
  void Add(JsonValue value) {
    Key& key = keys_[frames_.back().key];
    out_.fields.push_back({.name = std::move(key.name), .value = std::move(value)});
    key.field = out_.fields.size() - 1;
  }

  bool Scalar(JsonValue value) {
    if (frames_.empty()) {
      return Fail(text_.find_first_not_of(" \t\r\n"), "a single value, not one object");
    }
    const Frame& frame = frames_.back();
    switch (frame.role) {
      case Role::kDocument:
        if (CurrentKey() == "fields") return FieldsNotObject();
        Add(std::move(value));
        break;
      case Role::kFields:
        Add(Value(JsonValue::Kind::kMissing));
        break;
      case Role::kField:
        if (CurrentKey() == "value") out_.fields.back().value = std::move(value);
        break;
      case Role::kSkipped:
        break;
    }
    return true;
  }

  std::string_view text_;
  const char** reached_;
  JsonConfiguration& out_;
  std::string& error_;  // the first thing found wrong
  std::vector<Frame> frames_;
  std::vector<Key> keys_;
  std::vector<size_t> order_;  // reused by every object's check of its keys
  bool sawFields_ = false;
  std::string plainName_;  // the first member that is a field, before "fields" came
  size_t plainAt_ = 0;
};

}  // namespace

bool LooksLikeJson(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && (text[first] == '{' || text[first] == '[');
}

Outcome<JsonConfiguration> ReadJsonConfiguration(std::string_view text) {
  // The parser takes a NUL byte for the end of the text; JSON has none
  // outside an escape.
  if (size_t nul = text.find('\0'); nul != std::string_view::npos)
    return WhyNot{Position(text, nul) + ": a NUL byte"};
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return WhyNot{"no JSON in it"};
  JsonConfiguration out;
  std::string error;
  const char* reached = text.data();
  ConfigurationHandler handler(text, &reached, out, error);
  const bool read = Json::sax_parse(ReadingIterator(text.data(), &reached),
                                    ReadingIterator(text.data() + text.size(), &reached), &handler,
                                    Json::input_format_t::json, /*strict=*/true);
  if (!read && error.empty())
    error = Position(text, static_cast<size_t>(reached - text.data())) + ": not JSON";
  if (!error.empty()) return WhyNot{std::move(error)};
  return out;
}

}  // namespace config
