#pragma once

// Every action of the engine, for code that uses many of them.

#include "engine/action/Action.h"
#include "engine/action/ActionCatmullRom.h"
#include "engine/action/ActionComposite.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
