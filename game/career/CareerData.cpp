#include "game/career/CareerData.h"

int careerdata[32] = {};
