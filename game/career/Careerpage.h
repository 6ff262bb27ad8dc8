#pragma once

#include "engine/scene/Layer.h"

// The career pages: records, beasts, achievements, trophies.
// For now the least layer navigation needs: it exists under its tag and shows nothing.
class Careerpage : public tv::Layer {
public:
  static Careerpage *create();
  Careerpage();

protected:
  ~Careerpage() override;
};

extern Careerpage *g_pCareerpage;
