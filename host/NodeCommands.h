#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace tv {
class Node;
}

// Finding what a script names on screen. A target is a node name, searched in the whole
// running scene ("pause"), or a tag path from the scene's children down, each step a tag
// or a name ("13/1318", "11/pause").

// The centre, in design units, of the one visible, touchable node `target` names (visible
// as for isTargetVisible). False, with `error` saying why, when none or more than one matches.
bool findTapPoint(const std::string &target, tv::Vec2 &point, std::string &error);

// Whether at least one node `target` names is visible: it and all its ancestors, with its
// centre inside any clipping window above it.
bool isTargetVisible(const std::string &target);
