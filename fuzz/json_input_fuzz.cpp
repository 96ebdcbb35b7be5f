// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
// The JSON reader of --apply and --diff on any bytes: it never crashes
// whatever the depth or size, a refusal is short and says where, and what
// it takes a full JSON parser takes too, as one object.
#include <nlohmann/json.hpp>

#include "config/commandline/json_input.h"
#include "fuzz/support/fuzz_support.h"

using namespace config;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Outcome<JsonConfiguration> outcome = ReadJsonConfiguration(text);
  if (!outcome) {
    fuzz::Check(outcome.Why().size() < 400, "a refusal quotes more than an excerpt");
    fuzz::Check(outcome.Why().starts_with("line ") || outcome.Why() == "no JSON in it",
                "a refusal does not say where");
    return 0;
  }
  const JsonConfiguration& read = *outcome;
  for (const JsonField& field : read.fields) {
    fuzz::Check(read.whole || field.value.kind != JsonValue::Kind::kMissing,
                "a plain object's field without a value");
  }
  // The depth limit keeps the parser's own tree small.
  nlohmann::json tree = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  fuzz::Check(!tree.is_discarded() && tree.is_object(), "taken, but not one JSON object");
  if (!read.whole) {
    fuzz::Check(tree.size() == read.fields.size(), "a plain object's fields lost or doubled");
  } else {
    fuzz::Check(tree["fields"].is_object() && tree["fields"].size() == read.fields.size(),
                "the whole form's fields lost or doubled");
  }
  return 0;
}
