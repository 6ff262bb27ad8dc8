/*
 * Parses JSON with RapidJSON's event reader and builds the document through a filter that watches
 * the nesting. The reader sends events to DepthLimit, which forwards them to the document or stops
 * the parse by answering false. parseJson then turns the outcome into a message.
 */
#include "engine/base/Json.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace tv {

namespace {

// Hands every event on to the document while counting how deep the open containers go.
struct DepthLimit {
  rapidjson::Document &document;
  int depth = 0;
  bool tooDeep = false;

  bool open() {
    // The limit itself is allowed: with kMaxJsonDepth at 64, the 64th open container passes and
    // the 65th makes the reader stop.
    tooDeep = ++depth > kMaxJsonDepth;
    return !tooDeep;
  }
  bool Null() { return document.Null(); }
  bool Bool(bool b) { return document.Bool(b); }
  bool Int(int i) { return document.Int(i); }
  bool Uint(unsigned u) { return document.Uint(u); }
  bool Int64(int64_t i) { return document.Int64(i); }
  bool Uint64(uint64_t u) { return document.Uint64(u); }
  bool Double(double d) { return document.Double(d); }
  bool RawNumber(const char *s, rapidjson::SizeType n, bool copy) { return document.RawNumber(s, n, copy); }
  bool String(const char *s, rapidjson::SizeType n, bool copy) { return document.String(s, n, copy); }
  bool StartObject() { return open() && document.StartObject(); }
  bool Key(const char *s, rapidjson::SizeType n, bool copy) { return document.Key(s, n, copy); }
  bool EndObject(rapidjson::SizeType members) {
    --depth;
    return document.EndObject(members);
  }
  bool StartArray() { return open() && document.StartArray(); }
  bool EndArray(rapidjson::SizeType elements) {
    --depth;
    return document.EndArray(elements);
  }
};

} // namespace

bool parseJson(rapidjson::Document &document, std::string_view text, std::string &error) {
  rapidjson::ParseResult outcome;
  bool tooDeep = false;
  auto parse = [&](rapidjson::Document &target) {
    DepthLimit limit{target};
    // The stream is bounded by size, so the text needs no terminating zero.
    rapidjson::MemoryStream bytes(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(bytes); // skips a BOM
    rapidjson::Reader reader;
    // The iterative flag keeps the parser's state off the call stack, so deep input cannot exhaust
    // it before the limit applies.
    outcome = reader.Parse<rapidjson::kParseIterativeFlag>(input, limit);
    tooDeep = limit.tooDeep;
    return !outcome.IsError();
  };
  // Populate takes over the built value only when parse answers true; after a failure the document
  // keeps its earlier value.
  document.Populate(parse);
  // Must come before the general check: a refused container also shows up there, as a mere
  // termination error.
  if (tooDeep) {
    error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at offset " +
            std::to_string(outcome.Offset());
    return false;
  }
  if (outcome.IsError()) {
    error = "bad JSON at offset " + std::to_string(outcome.Offset()) + ": " +
            rapidjson::GetParseError_En(outcome.Code());
    return false;
  }
  return true;
}

} // namespace tv
