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
std::string xmlNestingProblem(const char *text);

// Parses `text` into `document` once xmlNestingProblem has nothing against it; false with
// `problem` saying why (the scan's finding, or TinyXML's error and line) otherwise.
bool parseXml(TiXmlDocument &document, const std::string &text, TiXmlEncoding encoding, std::string &problem);

// How deep the elements of a parsed document nest, walked without recursion: what the scan
// is checked against.
int xmlTreeDepth(const TiXmlDocument &document);
