// The scan every XML text passes before TinyXML parses it: nesting depth, UTF-8, and the
// constructs it cannot follow exactly.
#include "game/stagedata/XmlDepth.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace {

bool isSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// TinyXML takes any byte from 127 up as a letter.
bool startsName(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 127;
}

bool startsWithNoCase(const char *p, const char *prefix) {
  for (; *prefix; ++p, ++prefix)
    if ((*p | 0x20) != *prefix)
      return false;
  return true;
}

// Strict UTF-8: TinyXML steps over a multi-byte character by the length its lead byte
// announces, so a broken sequence would let it skip a "<" this scan sees. The first byte
// that breaks it, or null.
const unsigned char *notUtf8(const unsigned char *p) {
  while (*p) {
    unsigned char c = *p;
    int length = c < 0x80                 ? 1
                 : c >= 0xc2 && c <= 0xdf ? 2
                 : c >= 0xe0 && c <= 0xef ? 3
                 : c >= 0xf0 && c <= 0xf4 ? 4
                                          : 0;
    if (length == 0)
      return p;
    unsigned char low = 0x80, high = 0xbf;
    if (c == 0xe0)
      low = 0xa0;
    else if (c == 0xed)
      high = 0x9f;
    else if (c == 0xf0)
      low = 0x90;
    else if (c == 0xf4)
      high = 0x8f;
    for (int i = 1; i < length; ++i, low = 0x80, high = 0xbf)
      if (p[i] < low || p[i] > high)
        return p;
    p += length;
  }
  return nullptr;
}

class Scan {
public:
  explicit Scan(const char *text) : p_(text), end_(text + std::strlen(text)), failed_(text) {}

  // Where the problem found lies: the start of the tag, or the spot within it.
  const char *failedAt() const { return failed_; }

  std::string problem() {
    if (const unsigned char *bad = notUtf8(reinterpret_cast<const unsigned char *>(p_))) {
      failed_ = reinterpret_cast<const char *>(bad);
      return "is not UTF-8 text";
    }
    while (*p_) {
      if (*p_ != '<') {
        ++p_;
        continue;
      }
      if (std::strncmp(p_, "<!--", 4) == 0)
        skipPast(p_ + 4, "-->");
      else if (std::strncmp(p_, "<![CDATA[", 9) == 0)
        skipPast(p_ + 9, "]]>");
      else if (startsWithNoCase(p_, "<?xml")) {
        if (!declaration())
          return "has an XML declaration with more than plain attributes";
      } else if (p_[1] == '/') {
        // An end tag closes an element; outside every element TinyXML skips it.
        depth_ = depth_ > 0 ? depth_ - 1 : 0;
        skipPast(p_, ">");
      } else if (startsName(static_cast<unsigned char>(p_[1]))) {
        failed_ = p_;
        if (++depth_ > kMaxXmlDepth)
          return "nests elements deeper than " + std::to_string(kMaxXmlDepth);
        if (!tag())
          return "has a tag the reader cannot follow" + (why_.empty() ? "" : ": " + why_);
      } else {
        skipPast(p_, ">"); // "<!DOCTYPE", "<?target", "< " and the like: skipped to the next ">"
      }
    }
    return {};
  }

private:
  // Moves past the next `mark` at or after `from`, or to the end of the text. Searched up to
  // the known end: strstr's sanitizer check measures the whole rest of the text on every call.
  void skipPast(const char *from, std::string_view mark) {
    size_t at = std::string_view(from, end_ - from).find(mark);
    p_ = at == std::string_view::npos ? end_ : from + at + mark.size();
  }

  void skipSpace() {
    while (isSpace(static_cast<unsigned char>(*p_)))
      ++p_;
  }

  // A start tag from its "<": attributes as TinyXML reads them, up to ">" or "/>". False
  // on anything TinyXML might read another way.
  bool tag() {
    ++p_;
    while (*p_ && !isSpace(static_cast<unsigned char>(*p_)) && !std::strchr("/>=<\"'", *p_))
      ++p_;
    quoted_ = {};
    for (;;) {
      skipSpace();
      if (!*p_)
        return true; // TinyXML stops here with an error
      if (*p_ == '>') {
        ++p_;
        return true;
      }
      if (*p_ == '/') {
        if (p_[1] != '>')
          return fail(p_, "a \"/\" that does not close the tag");
        p_ += 2;
        --depth_;
        return true;
      }
      if (!attribute())
        return false;
    }
  }

  bool attribute() {
    const char *name = p_;
    while (*p_ && !isSpace(static_cast<unsigned char>(*p_)) && !std::strchr("/>=<\"'", *p_))
      ++p_;
    const std::string named(name, p_);
    if (p_ == name)
      return unreadable(name, std::string("a stray ") + (*p_ ? std::string(1, *p_) : "end") + " in the tag");
    skipSpace();
    if (*p_ != '=')
      return unreadable(name, "attribute " + named + " has no \"=\" and value");
    ++p_;
    skipSpace();
    if (*p_ == '"' || *p_ == '\'') {
      auto close = static_cast<const char *>(std::memchr(p_ + 1, *p_, end_ - p_ - 1));
      const char *valueEnd = close ? close : end_;
      if (std::memchr(p_ + 1, '<', valueEnd - p_ - 1))
        return fail(p_, "the value of attribute " + named +
                            " runs on past a \"<\": is its closing quote missing?");
      quoted_ = {named, p_, valueEnd};
      p_ = close ? close + 1 : end_;
      return true;
    }
    quoted_ = {};
    while (*p_ && !isSpace(static_cast<unsigned char>(*p_)) && *p_ != '/' && *p_ != '>') {
      if (*p_ == '<' || *p_ == '"' || *p_ == '\'')
        return fail(p_, "attribute " + named + " has a value without quotes");
      ++p_;
    }
    return true;
  }

  bool fail(const char *at, std::string why) {
    failed_ = at;
    why_ = std::move(why);
    return false;
  }

  // An attribute that cannot be read right after a quoted value holding "=": most likely that
  // value's closing quote is missing, so it swallowed the next attribute's name.
  bool unreadable(const char *at, std::string why) {
    if (quoted_.open && std::find(quoted_.open, quoted_.end, '=') != quoted_.end)
      return fail(quoted_.open, "the value of attribute " + quoted_.name + " runs on to " +
                                    std::string(quoted_.open, quoted_.end) +
                                    "\": is its closing quote missing?");
    return fail(at, std::move(why));
  }

  // "<?xml", then plain attributes (a name, "=", a quoted value of letters, digits, ".", "-"
  // and "_"), then "?>": TinyXML reads quoted values of some attributes past a ">", so only
  // this shape ends where it ends for TinyXML too.
  bool declaration() {
    p_ += 5;
    for (;;) {
      bool spaced = isSpace(static_cast<unsigned char>(*p_));
      skipSpace();
      if (p_[0] == '?' && p_[1] == '>') {
        p_ += 2;
        return true;
      }
      if (!spaced || !((*p_ | 0x20) >= 'a' && (*p_ | 0x20) <= 'z'))
        return false;
      while ((*p_ | 0x20) >= 'a' && (*p_ | 0x20) <= 'z')
        ++p_;
      skipSpace();
      if (*p_++ != '=')
        return false;
      skipSpace();
      char quote = *p_;
      if (quote != '"' && quote != '\'')
        return false;
      for (++p_; *p_ != quote; ++p_) {
        bool plain = std::isalnum(static_cast<unsigned char>(*p_)) || *p_ == '.' || *p_ == '-' || *p_ == '_';
        if (!plain)
          return false;
      }
      ++p_;
    }
  }

  const char *p_;
  const char *end_; // the first NUL, where TinyXML stops reading
  int depth_ = 0;
  const char *failed_;
  std::string why_;
  struct Quoted {
    std::string name;
    const char *open = nullptr, *end = nullptr; // the opening quote and where the value ends
  } quoted_;                                    // the tag's last attribute, when its value was quoted
};

// Line and column (from 1, in characters) of `at` within `text`.
void placeOf(const char *text, const char *at, int &line, int &column) {
  line = 1, column = 1;
  for (const char *p = text; p < at; ++p) {
    if (*p == '\n')
      line += 1, column = 1;
    else if ((static_cast<unsigned char>(*p) & 0xc0) != 0x80)
      ++column;
  }
}

} // namespace

std::string xmlNestingProblem(const char *text, int *line, int *column) {
  Scan scan(text);
  std::string problem = scan.problem();
  int l = 0, c = 0;
  if (!problem.empty())
    placeOf(text, scan.failedAt(), l, c);
  if (line)
    *line = l;
  if (column)
    *column = c;
  return problem;
}

std::string xmlPlace(const std::string &file, int line, int column) {
  return file + ":" + std::to_string(line) + ":" + std::to_string(column);
}

bool parseXml(TiXmlDocument &document, const std::string &text, TiXmlEncoding encoding,
              const std::string &file, std::string &problem) {
  int line = 0, column = 0;
  problem = xmlNestingProblem(text.c_str(), &line, &column);
  if (!problem.empty()) {
    problem = xmlPlace(file, line, column) + ": " + problem;
    return false;
  }
  document.Parse(text.c_str(), nullptr, encoding);
  if (document.Error()) {
    problem = xmlPlace(file, document.ErrorRow(), document.ErrorCol()) + ": " + document.ErrorDesc();
    return false;
  }
  return true;
}

int xmlTreeDepth(const TiXmlDocument &document) {
  int deepest = 0;
  for (const TiXmlNode *node = document.FirstChild(); node;) {
    int depth = 0; // elements only: text, comments and the like nest nothing
    for (const TiXmlNode *up = node; up != &document; up = up->Parent())
      depth += up->ToElement() ? 1 : 0;
    deepest = std::max(deepest, depth);
    if (node->FirstChild()) {
      node = node->FirstChild();
      continue;
    }
    while (node && !node->NextSibling())
      node = node->Parent() == &document ? nullptr : node->Parent();
    if (node)
      node = node->NextSibling();
  }
  return deepest;
}
