#pragma once

#include <string>
#include <tinyxml.h>

// TinyXML parses by recursion, one level per nested element, so a deeply nested file would
// overflow the stack. Every XML text is looked at first by xmlNestingProblem.
constexpr int kMaxXmlDepth = 64;

// Empty when TinyXML can parse `text` (up to its first NUL, as TinyXML reads it) without
// nesting elements deeper than kMaxXmlDepth; otherwise what stands in the way. The scan
// follows TinyXML's own reading of elements, end tags, comments, CDATA and declarations,
// and turns down what it cannot follow exactly: text that is not UTF-8, a "<" inside a
// tag, a declaration with more than plain attributes.
// `line` and `column` (from 1), when given, receive where the problem lies.
std::string xmlNestingProblem(const char *text, int *line = nullptr, int *column = nullptr);

// Parses `text` into `document` once xmlNestingProblem has nothing against it; false with
// `problem` saying why otherwise, as "FILE:LINE:COLUMN: what" (the scan's finding, or
// TinyXML's own error and position), `file` naming the text.
bool parseXml(TiXmlDocument &document, const std::string &text, TiXmlEncoding encoding,
              const std::string &file, std::string &problem);

// "FILE:LINE:COLUMN", the place editors and terminals jump to.
std::string xmlPlace(const std::string &file, int line, int column);

// How deep the elements of a parsed document nest, walked without recursion: what the scan
// is checked against.
int xmlTreeDepth(const TiXmlDocument &document);
