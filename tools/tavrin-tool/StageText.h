#pragma once

#include <string>

// `tavrin-tool stage M:S [--json]`: one stage in words, from the stage data under the asset
// folder on the search path. False, with `error`, when the stage cannot be read.
bool PrintStage(int map, int stage, bool json, std::string &error);
