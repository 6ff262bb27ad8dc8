#pragma once

#include <map>
#include <optional>
#include <string>

// The plain text of a request, "r=ACTION&key=value&...", as the game builds it.
struct ParsedRequest {
  std::string action; // empty when there is none the service knows
  std::map<std::string, std::string> params;
  std::optional<std::string> refused; // the parameter that does not hold
  std::string why;                    // and how
};

// Splits the text into the action and its parameters; refuses (naming the parameter) an
// empty piece, a repeated or unknown key and a missing required one.
ParsedRequest parseRequest(const std::string &text);

// The parameter whose value does not hold, with `why`, or nullopt; the avatar request's
// name is left to isName.
std::optional<std::string> refusedParameter(const ParsedRequest &request, std::string &why);

// A name the game can show and send back.
bool isName(const std::string &name);
