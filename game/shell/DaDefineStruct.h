#pragma once

#include <string>

#include "engine/base/Geometry.h"

// One element of a screen layout definition, its position already on the visible screen.
struct DaDefineStruct {
  int ID = 0;
  std::string name; // "sprite", "fram", "plist", "button" or another kind
  std::string res;
  int tag = 0;
  float zOrder = 0;
  tv::Vec2 position;
  float anchorX = 0, anchorY = 0;
  int isVisit = 1;
  std::string buttonResDown, buttonResUp;
  int statrFram = 0;
  float PlaySpeedFram = 0;
  int isLoopFram = 0;
  int totalNumFram = 0;
  std::string plistNameRes, plistPngRes, TotalName;
  std::string reserved1, reserved2; // always empty
};
